# Included by RunCase.cmake: the barrow's fights on twenty seeds, one run each (the class by the
# seed: fighter, mage, cleric, ranger in turn). A fight may be lost on bad dice, as a player may
# lose one, but a newcomer must win them on most: at least 18 of the 20. A run that fails for any
# other reason (the game's exit, an error, a step that did not happen) fails the case.
set(seeds 8101 8102 8103 8104 8105 8106 8107 8108 8109 8110 8111 8112 8113 8114 8115 8116 8117 8118 8119 8120)
set(won 0)
set(lost "")
set(base_command ${game_command})
foreach(seed ${seeds})
  set(game_command ${base_command} --set "Program Options" "Random Seed" ${seed})
  set(before "${failures}")
  set(failures "")
  e2e_run_game(${RUN_DIR}/game-${seed}.log text)
  if(failures STREQUAL "")
    math(EXPR won "${won} + 1")
  elseif(failures MATCHES "^the case failed: [^\n]* fell to (the skeleton guard and the bandits|the bandit mage)\n$")
    # Lost on these dice, and nothing else went wrong.
    list(APPEND lost ${seed})
    set(failures "")
  endif()
  set(failures "${before}${failures}")
endforeach()
list(LENGTH seeds runs)
message("e2e: the barrow's fights were won on ${won} of ${runs} seeds (lost on: ${lost})")
if(won LESS 18)
  string(APPEND failures "the barrow's fights were won on ${won} of ${runs} seeds, fewer than 18 (lost on: ${lost})\n")
endif()
