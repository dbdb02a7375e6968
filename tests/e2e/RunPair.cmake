# Runs one end-to-end case of two games at once (cmake -P): a host and a client, each with its
# own user folder, log and case script (CASE_DIR/host/cucumber.lua, CASE_DIR/client/cucumber.lua);
# a case with CASE_DIR/third/cucumber.lua runs a third game beside them (${third_output},
# ${third_writable}).
# Inputs as for RunCase.cmake. Both games must exit with status 0, print their pass line and no
# failure; a setup.cmake in CASE_DIR may add arguments of both games to case_arguments before the
# run, a check.cmake in CASE_DIR then sees ${host_output} and ${client_output} and the user
# folders ${host_writable} and ${client_writable}. After it, HonestRefusals.cmake fails the run on
# any refusal in either game's logs (but those the case expects), and WaitingNotices.cmake on any
# waiting notice that is no words. A case whose road rolls dice lists its
# seeds in case_seeds (its setup.cmake): the games then run once a seed, both on that "Random
# Seed", each run in RUN_DIR/seed-<seed> with its own check, its failures named by the seed.
foreach(input GAME INSTALL_DIR HOME_SEED CASE_DIR RUN_DIR)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "RunPair.cmake needs -D${input}=...")
  endif()
endforeach()
# Both games draw with Mesa's threaded software rasteriser, as the cases of one game do
# (RunCase.cmake), unless a driver is chosen from outside or by the case's setup.cmake.
if(NOT DEFINED ENV{GALLIUM_DRIVER})
  set(ENV{GALLIUM_DRIVER} llvmpipe)
endif()

# A case may add program arguments for both games to case_arguments in a setup.cmake of its own,
# and name the refusals its road causes on purpose in case_refusals_expected (HonestRefusals.cmake).
set(case_arguments "")
set(case_refusals_expected "")
set(case_waiting_notices "")
# The start screen's opening movie is for the case that watches it: the others start on the start
# menu. A case's setup.cmake clears case_disable_movies to see the movies.
set(case_disable_movies TRUE)
if(EXISTS ${CASE_DIR}/setup.cmake)
  include(${CASE_DIR}/setup.cmake)
endif()
if(case_disable_movies)
  list(APPEND case_arguments --set "Program Options" "Disable Movies" 1)
endif()

# The port the host listens on, for the case scripts (e2e.pairPort): chosen from the run folder,
# so that the suites of several checkouts on one machine do not meet on one port.
string(MD5 run_hash "${RUN_DIR}")
string(SUBSTRING "${run_hash}" 0 4 port_hex)
math(EXPR pair_port "20000 + 0x${port_hex} % 20000")
list(APPEND case_arguments --set Multiplayer "Pair Port" ${pair_port})

set(roles host client)
if(EXISTS ${CASE_DIR}/third/cucumber.lua)
  list(APPEND roles third)
endif()

# One run of the games: each role's user folder, log and output under run_dir, the check.cmake of
# the case and the honest-refusal scan (HonestRefusals.cmake) after it; what they find wrong is
# added to failures, each line after the prefix.
include(${CMAKE_CURRENT_LIST_DIR}/LogChecks.cmake)
macro(e2e_run_pair run_dir arguments prefix)
  set(commands "")
  foreach(role ${roles})
    set(home ${run_dir}/${role}/home)
    set(${role}_writable "${home}/.local/share/Vantorix Engine - Quazel")
    file(REMOVE_RECURSE ${home})
    file(MAKE_DIRECTORY ${${role}_writable})
    file(COPY ${HOME_SEED} DESTINATION ${${role}_writable})
    # The sound server's client keeps its runtime folder in the user folder, not under /tmp.
    file(MAKE_DIRECTORY ${home}/run)
    file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(${role}_log ${run_dir}/${role}/game.log)
    # Each game gets its own environment and log; the two run side by side.
    list(APPEND commands COMMAND sh -c "exec \"$@\" > \"${${role}_log}\" 2>&1" sh
      ${CMAKE_COMMAND} -E env HOME=${home} XDG_RUNTIME_DIR=${home}/run CUCUMBER_TEST_ROOT=${CASE_DIR}/${role}
      ${GAME} --set "Program Options" Cucumber 1 ${arguments})
  endforeach()
  execute_process(${commands} WORKING_DIRECTORY ${INSTALL_DIR} RESULTS_VARIABLE statuses)

  set(run_failures "${failures}")
  set(failures "")
  set(index 0)
  foreach(role ${roles})
    list(GET statuses ${index} ${role}_status)
    math(EXPR index "${index} + 1")
  endforeach()
  foreach(role ${roles})
    file(READ ${${role}_log} text)
    set(${role}_output "${text}")
    message("---- ${prefix}${role}:\n${text}")
    if(NOT ${role}_status STREQUAL "0")
      string(APPEND failures "the ${role} exited with status ${${role}_status}\n")
    endif()
    if(text MATCHES "LPRINT: e2e: FAILED[^\n]*")
      string(APPEND failures "the ${role} failed: ${CMAKE_MATCH_0}\n")
    elseif(NOT text MATCHES "LPRINT: e2e: passed")
      string(APPEND failures "the ${role} never reported that it passed\n")
    endif()
    if(text MATCHES "CUCUMBER: [^\n]*")
      string(APPEND failures "the ${role}'s tick_cucumber raised an error: ${CMAKE_MATCH_0}\n")
    endif()
  endforeach()
  # The case's check.cmake may scan the logs with LogChecks.cmake's functions.
  if(EXISTS ${CASE_DIR}/check.cmake)
    include(${CASE_DIR}/check.cmake)
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/HonestRefusals.cmake)
  include(${CMAKE_CURRENT_LIST_DIR}/WaitingNotices.cmake)
  if(NOT "${prefix}" STREQUAL "")
    string(REGEX REPLACE "([^\n]+)\n" "${prefix}\\1\n" failures "${failures}")
  endif()
  set(failures "${run_failures}${failures}")
endmacro()

set(failures "")
if(DEFINED case_seeds)
  # A case whose road rolls dice runs once a seed (its setup.cmake lists them in case_seeds), each
  # run in a folder of its own.
  foreach(seed ${case_seeds})
    e2e_run_pair(${RUN_DIR}/seed-${seed} "${case_arguments};--set;Program Options;Random Seed;${seed}" "seed ${seed}: ")
  endforeach()
else()
  e2e_run_pair(${RUN_DIR} "${case_arguments}" "")
endif()
if(failures)
  message(FATAL_ERROR "e2e case ${CASE_DIR} (logs in ${RUN_DIR}):\n${failures}")
endif()
