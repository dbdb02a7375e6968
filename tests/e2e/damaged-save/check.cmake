# Included by RunCase.cmake after the first run, which saved the village as "000000001-Village":
# its game file is cut short after its header, and the game runs again in the same user folder,
# where Continue and the load screen meet the damaged save by clicks.
set(game_file "${writable}/save/000000001-Village/KORVAN.gam")
if(NOT EXISTS ${game_file})
  string(APPEND failures "the first run wrote no ${game_file}\n")
else()
  # Its header (with the version the lists take) stays; what follows is gone.
  execute_process(COMMAND truncate -s 40 ${game_file} RESULT_VARIABLE cut)
  file(SIZE ${game_file} size)
  if(NOT cut EQUAL 0 OR NOT size EQUAL 40)
    string(APPEND failures "the game file was not cut to 40 bytes (${cut}, ${size} bytes)\n")
  endif()
  e2e_run_again(continue "damaged save" "meet the damaged save" --set "Damaged Save" Part continue)
  # The log says so as well, once for each try.
  string(REGEX MATCHALL "000000001-Village[^\n]*not loaded|not loaded[^\n]*000000001-Village|000000001-Village\" could not be loaded" told "${continue_output}")
  list(LENGTH told count)
  if(count LESS 2)
    string(APPEND failures "the log told of the damaged save ${count} times, not once for each try\n")
  endif()
endif()
