# The second run of the older paper doll's case: with "Sprite Mirror" 1 the east facing is the
# west's cycle drawn mirrored, while the shadow keeps its own unmirrored "X" file.
set(game_command ${GAME} --set "Program Options" Cucumber 1 ${case_arguments} --set "Program Options" "Sprite Mirror" 1)
e2e_run_game(${RUN_DIR}/game-mirrored.log mirrored_output)
if(NOT mirrored_output MATCHES "east mirrored")
  string(APPEND failures "the mirrored run did not see the east facing mirrored\n")
endif()
if(NOT output MATCHES "east from its E file")
  string(APPEND failures "the first run did not see the east facing from its E file\n")
endif()
