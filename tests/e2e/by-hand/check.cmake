# Included by RunCase.cmake after the first run, which made the fighter by clicks, saved the
# village from the escape menu and quit to the start screen. The game starts again in the same
# user folder (the part "continue"), told where she stood when the game was saved.
if(NOT output MATCHES "e2e: saved with the protagonist at (-?[0-9]+) (-?[0-9]+)")
  string(APPEND failures "the first run printed no saved place\n")
else()
  list(APPEND game_command --set "By Hand" Part continue --set "By Hand" Where "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
  e2e_run_game(${RUN_DIR}/game-continue.log continue_output)
  if(NOT continue_output MATCHES "e2e: passed[^\n]*Continue brought")
    string(APPEND failures "the second run did not continue the saved game (log: ${RUN_DIR}/game-continue.log)\n")
  endif()
endif()
