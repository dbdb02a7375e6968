# Included by RunCase.cmake after the first run, which made the fighter by clicks, saved the
# village from the escape menu and quit to the start screen. The game starts again in the same
# user folder (the part "continue"), told where she stood when the game was saved.
if(NOT output MATCHES "e2e: saved with the protagonist at (-?[0-9]+) (-?[0-9]+)")
  string(APPEND failures "the first run printed no saved place\n")
else()
  e2e_run_again(continue "Continue brought" "continue the saved game"
    --set "By Hand" Part continue --set "By Hand" Where "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
endif()
