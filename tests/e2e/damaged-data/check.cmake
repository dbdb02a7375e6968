# Included by RunCase.cmake: the game on damaged data, one run for each kind of damage, each on
# a fresh copy of the sample installation (in this case's run folder) and a fresh user folder.
# Data the game cannot start from ends it with status 1 and exactly one line that names the file
# and what is wrong, and nothing else that fails on the way; a damaged area or options file is
# reported and the game goes on; the user's options file is kept as ".bad". No log line of any
# run quotes raw bytes.

# 3000 bytes of every value (zero bytes and line ends among them), the same on every run: a log
# line that quoted them raw would show. CMake strings cannot hold a zero byte, so the file is
# made once and copied, and files are compared by their digests.
set(random_file ${RUN_DIR}/random.bin)
execute_process(
  COMMAND env LC_ALL=C awk "BEGIN { srand(83); for (i = 0; i < 3000; i++) printf \"%c\", int(rand() * 256) }"
  OUTPUT_FILE ${random_file}
  RESULT_VARIABLE made)
file(SIZE ${random_file} random_size)
if(NOT made EQUAL 0 OR NOT random_size EQUAL 3000)
  message(FATAL_ERROR "the file of random bytes could not be made (${made}, ${random_size} bytes)")
endif()
file(SHA256 ${random_file} random_digest)
file(SHA256 ${HOME_SEED} seed_digest)

# Runs the game once on a copy of the installation damaged by the caller. name: the run's
# folder; expected_status: 0 or 1; expected_line: a regular expression that must match exactly
# one log line. Reads the installation copy from ${run_install} and the user folder from
# ${run_writable}; adds to failures; leaves the log's text in run_log.
function(damaged_run name expected_status expected_line)
  set(run_home ${RUN_DIR}/${name}/home)
  set(ENV{HOME} ${run_home})
  execute_process(
    COMMAND ${GAME} --set "Program Options" Cucumber 1 ${case_arguments} ${ARGN}
    WORKING_DIRECTORY ${run_install}
    RESULT_VARIABLE status
    TIMEOUT 60
    OUTPUT_FILE ${RUN_DIR}/${name}/game.log
    ERROR_FILE ${RUN_DIR}/${name}/game.log)
  file(READ ${RUN_DIR}/${name}/game.log text)
  set(found "")
  if(NOT status STREQUAL "${expected_status}")
    string(APPEND found "${name}: the game ended with ${status}, not ${expected_status}\n")
  endif()
  # A semicolon would split a matched line into two list entries.
  string(REPLACE ";" "," flat "${text}")
  string(REGEX MATCHALL "[^\n]*${expected_line}[^\n]*" matches "${flat}")
  list(LENGTH matches count)
  if(NOT count EQUAL 1)
    string(APPEND found "${name}: ${count} log lines match \"${expected_line}\", not one\n")
  endif()
  foreach(noise "Demanded resource but failed" "LUA ERROR" "CUCUMBER: ")
    string(FIND "${text}" "${noise}" at)
    if(NOT at EQUAL -1)
      string(APPEND found "${name}: the log holds \"${noise}\"\n")
    endif()
  endforeach()
  if(text MATCHES "[^\n\t -~]")
    string(APPEND found "${name}: a log line holds a byte that is not printable\n")
  endif()
  if(expected_status STREQUAL "0" AND NOT text MATCHES "LPRINT: e2e: passed")
    string(APPEND found "${name}: the game went on but the case never passed\n")
  endif()
  # A game that cannot start leaves the user's options file as it was, with no copy beside it.
  if(expected_status STREQUAL "1")
    file(SHA256 ${run_writable}/Korvan.lua options_digest)
    if(NOT options_digest STREQUAL seed_digest OR EXISTS ${run_writable}/Korvan.lua.bad)
      string(APPEND found "${name}: the game that could not start changed the user's options file\n")
    endif()
  endif()
  if(found)
    message("${text}")
  endif()
  set(failures "${failures}${found}" PARENT_SCOPE)
endfunction()

# Makes ${RUN_DIR}/<name>/install (a copy of the sample installation) and a user folder seeded
# with the sample's options file, and sets run_install and run_writable for the caller.
macro(fresh_run name)
  file(REMOVE_RECURSE ${RUN_DIR}/${name})
  file(MAKE_DIRECTORY ${RUN_DIR}/${name})
  file(COPY ${INSTALL_DIR}/ DESTINATION ${RUN_DIR}/${name}/install)
  set(run_install ${RUN_DIR}/${name}/install)
  set(run_writable "${RUN_DIR}/${name}/home/.local/share/Vantorix Engine - Quazel")
  file(MAKE_DIRECTORY ${run_writable})
  file(COPY ${HOME_SEED} DESTINATION ${run_writable})
endmacro()

set(cannot_read "The game's data cannot be read: ")

fresh_run(key-cut)
file(SIZE ${run_install}/quorin.key key_size)
execute_process(COMMAND truncate -s 30 ${run_install}/quorin.key RESULT_VARIABLE cut)
if(NOT cut EQUAL 0 OR NOT key_size GREATER 30)
  string(APPEND failures "key-cut: the key file could not be cut\n")
endif()
damaged_run(key-cut 1 "${cannot_read}install:/quorin.key is damaged")

fresh_run(key-random)
file(COPY_FILE ${random_file} ${run_install}/quorin.key)
damaged_run(key-random 1 "${cannot_read}install:/quorin.key is not a key file")

fresh_run(archive-random)
file(GLOB archives ${run_install}/data/*.bif)
list(GET archives 0 archive)
get_filename_component(archive_name ${archive} NAME)
file(COPY_FILE ${random_file} ${archive})
damaged_run(archive-random 1 "${cannot_read}install:/data/${archive_name} is damaged")

fresh_run(archive-cut)
execute_process(COMMAND truncate -s 100 ${run_install}/data/${archive_name})
damaged_run(archive-cut 1 "${cannot_read}install:/data/${archive_name} is damaged")

fresh_run(data-missing)
file(REMOVE_RECURSE ${run_install}/data)
damaged_run(data-missing 1 "${cannot_read}install:/data/${archive_name} is missing")

# The area's file in the installation's override folder takes the archive's place.
fresh_run(area-damaged)
file(MAKE_DIRECTORY ${run_install}/override)
file(COPY_FILE ${random_file} ${run_install}/override/AREA01.ARE)
damaged_run(area-damaged 0 "Area AREA01 not loaded: its area file is damaged" --set E2E "Load Area" AREA01)

# An options file that a limit of the user's Lua stops is kept as it was, and the game starts on
# the defaults: what the file set before it was stopped is not among the options saved. name: the
# run; text: the file; expected_line: the one line that must say so.
function(stopped_options_run name text expected_line)
  fresh_run(${name})
  file(WRITE ${run_writable}/Korvan.lua "${text}")
  damaged_run(${name} 0 "${expected_line}")
  if(NOT EXISTS ${run_writable}/Korvan.lua.bad)
    string(APPEND failures "${name}: the options file was not kept as Korvan.lua.bad\n")
  else()
    file(READ ${run_writable}/Korvan.lua.bad kept)
    if(NOT "${kept}" STREQUAL "${text}")
      string(APPEND failures "${name}: Korvan.lua.bad holds \"${kept}\", not what the user had\n")
    endif()
  endif()
  file(READ ${run_writable}/Korvan.lua saved)
  if(NOT saved MATCHES "\"Cucumber\", \"1\"")
    string(APPEND failures "${name}: the game did not save its options after the stopped file\n")
  endif()
  if(saved MATCHES "Stopped")
    string(APPEND failures "${name}: the options saved hold what the stopped file set\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(first_option "SetPrivateProfileString('Game Options', 'Stopped', '1')\n")
# Endless Lua, the pattern matcher backtracking in C, and 64 strings of a gigabyte.
stopped_options_run(options-loop "${first_option}while true do end\n" "stopped after [0-9]+ Lua instructions")
stopped_options_run(options-pattern "${first_option}return('a'):rep(99):find'.-.-.-.-.-.-b'\n"
  "Korvan.lua ran longer than an options file may, what it held is kept as [^\n]*Korvan.lua.bad, and the game starts on the default options")
stopped_options_run(options-memory "${first_option}local t = {} for i = 1, 64 do t[i] = ('x'):rep(2^30) end\n"
  "Korvan.lua asked for more memory than an options file may have, what it held is kept as [^\n]*Korvan.lua.bad, and the game starts on the default options")

# An options file of random bytes does not parse: kept, reported escaped, the defaults in force.
fresh_run(options-random)
file(COPY_FILE ${random_file} ${run_writable}/Korvan.lua)
damaged_run(options-random 0 "kept as [^\n]*Korvan.lua.bad")
if(EXISTS ${run_writable}/Korvan.lua.bad)
  file(SHA256 ${run_writable}/Korvan.lua.bad kept_digest)
else()
  set(kept_digest "")
endif()
if(NOT kept_digest STREQUAL random_digest)
  string(APPEND failures "options-random: Korvan.lua.bad does not hold what the user had\n")
endif()
