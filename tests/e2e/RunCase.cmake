# Runs one end-to-end case (cmake -P). Inputs: GAME (the game binary), INSTALL_DIR (the
# sample installation, the game's working directory), HOME_SEED (the options file a new user
# folder starts with), CASE_DIR (the case's folder, holding cucumber.lua) and RUN_DIR (this
# case's scratch folder in the build tree).
#
# The game starts with the automation hook on (program option "Cucumber" 1) and
# CUCUMBER_TEST_ROOT = CASE_DIR, so it runs CASE_DIR/cucumber.lua, whose tick_cucumber is
# called once a frame. A case reports through print, which the game logs as "LPRINT: ...":
# it prints "e2e: passed" or a line beginning "e2e: FAILED", then ends the game through
# Vantorix_ShutdownGame. The case passes when the game exits with status 0, its log holds
# the pass line and no failure, and the options file it saved on the way out holds the
# option set on the command line.
foreach(input GAME INSTALL_DIR HOME_SEED CASE_DIR RUN_DIR)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "RunCase.cmake needs -D${input}=...")
  endif()
endforeach()

# A fresh user folder every run: nothing carries over from an earlier run or from the
# developer's own options. The options file lives in $HOME/.local/share/<game name>.
set(home ${RUN_DIR}/home)
set(writable "${home}/.local/share/Vantorix Engine - Quazel")
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${writable})
file(COPY ${HOME_SEED} DESTINATION ${writable})

set(ENV{HOME} ${home})
# The sound server's client keeps its runtime folder there too; without one it leaves a folder of
# its own under /tmp on every run.
file(MAKE_DIRECTORY ${home}/run)
file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} ${home}/run)
set(ENV{CUCUMBER_TEST_ROOT} ${CASE_DIR})
# The cases draw with Mesa's threaded software rasteriser, which draws a window in a fraction of
# the plain one's time; a case whose checks need the plain rasteriser's pixels sets GALLIUM_DRIVER
# to softpipe in its setup.cmake. A driver chosen from outside stands.
if(NOT DEFINED ENV{GALLIUM_DRIVER})
  set(ENV{GALLIUM_DRIVER} llvmpipe)
endif()
# A case may prepare its run in a setup.cmake of its own, which can seed files in ${writable}
# and add program arguments to case_arguments.
set(case_arguments "")
# The start screen's opening movie is for the case that watches it: the others start on the start
# menu. A case's setup.cmake clears case_disable_movies to see the movies.
set(case_disable_movies TRUE)
set(case_runs_itself FALSE)
# The game under the hook reads the hook's clock, which counts frames: nothing in a one-game case
# needs the wall clock's pace, so its frames run unpaced (QU_TEST_UNPACED) and a case lasts as
# long as its work. A case that meets something outside the game (a server, a movie played on
# the wall clock) sets case_paced in its setup.cmake.
set(case_paced FALSE)
if(EXISTS ${CASE_DIR}/setup.cmake)
  include(${CASE_DIR}/setup.cmake)
endif()
if(case_paced)
  unset(ENV{QU_TEST_UNPACED})
else()
  set(ENV{QU_TEST_UNPACED} 1)
endif()
if(case_disable_movies)
  list(APPEND case_arguments --set "Program Options" "Disable Movies" 1)
endif()
# check.cmake may start the game again with the same command (a second run of a case).
set(game_command ${GAME} --set "Program Options" Cucumber 1 ${case_arguments})
# Runs the game once with game_command, its log in log_file; the log's text goes to
# output_variable, and what went wrong (exit status, a failure or no pass line, an error in
# tick_cucumber) is added to failures.
function(e2e_run_game log_file output_variable)
  execute_process(
    COMMAND ${game_command}
    WORKING_DIRECTORY ${INSTALL_DIR}
    RESULT_VARIABLE status
    OUTPUT_FILE ${log_file}
    ERROR_FILE ${log_file})
  file(READ ${log_file} text)
  message("${text}")
  set(found "")
  if(NOT status STREQUAL "0")
    string(APPEND found "the game exited with status ${status}\n")
  endif()
  if(text MATCHES "LPRINT: e2e: FAILED[^\n]*")
    string(APPEND found "the case failed: ${CMAKE_MATCH_0}\n")
  elseif(NOT text MATCHES "LPRINT: e2e: passed")
    string(APPEND found "the case never reported that it passed\n")
  endif()
  if(text MATCHES "CUCUMBER: [^\n]*")
    string(APPEND found "tick_cucumber raised an error: ${CMAKE_MATCH_0}\n")
  endif()
  set(${output_variable} "${text}" PARENT_SCOPE)
  set(failures "${failures}${found}" PARENT_SCOPE)
endfunction()

# Runs the game once more (e2e_run_game) with the program arguments after what added to
# game_command for this run alone, its log in RUN_DIR/game-<name>.log and its text in
# <name>_output; adds a failure unless the run's pass line holds passed (a pattern), saying that
# the run did not <what>.
function(e2e_run_again name passed what)
  list(APPEND game_command ${ARGN})
  e2e_run_game(${RUN_DIR}/game-${name}.log text)
  if(NOT text MATCHES "LPRINT: e2e: passed[^\n]*${passed}")
    string(APPEND failures "the run logged in ${RUN_DIR}/game-${name}.log did not ${what}\n")
  endif()
  set(${name}_output "${text}" PARENT_SCOPE)
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Runs the game once for each seed after the arguments, "Random Seed" set to it, and counts the
# runs won. A run whose one failure is its failed line matching lost (a fight lost on those dice,
# as a player may lose one) counts as lost; any other failure of a run is the case's. Prints
# "e2e: <what> on <won> of <runs> seeds (lost on: ...)" and fails the case when fewer than least
# were won.
function(e2e_run_seeds what lost least)
  set(won 0)
  set(lost_on "")
  set(base_command ${game_command})
  foreach(seed ${ARGN})
    set(game_command ${base_command} --set "Program Options" "Random Seed" ${seed})
    set(before "${failures}")
    set(failures "")
    e2e_run_game(${RUN_DIR}/game-${seed}.log text)
    if(failures STREQUAL "")
      math(EXPR won "${won} + 1")
    elseif(failures MATCHES "^the case failed: [^\n]*${lost}\n$")
      list(APPEND lost_on ${seed})
      set(failures "")
    endif()
    set(failures "${before}${failures}")
  endforeach()
  list(LENGTH ARGN runs)
  message("e2e: ${what} on ${won} of ${runs} seeds (lost on: ${lost_on})")
  if(won LESS least)
    string(APPEND failures "${what} on ${won} of ${runs} seeds, fewer than ${least} (lost on: ${lost_on})\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(failures "")
set(log ${RUN_DIR}/game.log)
# A case whose runs are not the usual one (a game that must fail to start, say) sets
# case_runs_itself in its setup.cmake and makes every run in its check.cmake.
if(NOT case_runs_itself)
  e2e_run_game(${log} output)
  set(options_file "${writable}/Korvan.lua")
  if(NOT EXISTS ${options_file})
    string(APPEND failures "no options file was saved at ${options_file}\n")
  else()
    file(READ ${options_file} options)
    if(NOT options MATCHES "SetPrivateProfileString\\(\"Program Options\", \"Cucumber\", \"1\"\\)")
      string(APPEND failures "the saved options file lacks the option given with --set:\n${options}\n")
    endif()
  endif()
endif()
# A case may check what the game left behind (files in the user folder) in a check.cmake of
# its own, which sees ${writable} and ${output}, adds to ${failures}, may run the game again
# with e2e_run_game or e2e_run_again and scan logs with LogChecks.cmake's functions.
include(${CMAKE_CURRENT_LIST_DIR}/LogChecks.cmake)
if(EXISTS ${CASE_DIR}/check.cmake)
  include(${CASE_DIR}/check.cmake)
endif()
if(failures)
  message(FATAL_ERROR "e2e case ${CASE_DIR} (log: ${log}):\n${failures}")
endif()
