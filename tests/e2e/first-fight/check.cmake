# Included by RunCase.cmake: the woods' first fight on twenty seeds, one run each (the class by the
# seed: fighter, mage, cleric, ranger in turn). A fight may be lost on bad dice, as a player may
# lose one, but a newcomer must win it on most: at least 18 of the 20. A run that fails for any
# other reason (the game's exit, an error, a step that did not happen) fails the case.
set(seeds 7001 7002 7003 7004 7005 7006 7007 7008 7009 7010 7011 7012 7013 7014 7015 7016 7017 7018 7019 7020)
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
  elseif(failures MATCHES "^the case failed: [^\n]* fell to the woods' first foes\n$")
    # Lost on these dice, and nothing else went wrong.
    list(APPEND lost ${seed})
    set(failures "")
  endif()
  set(failures "${before}${failures}")
endforeach()
list(LENGTH seeds runs)
message("e2e: the woods' first fight was won on ${won} of ${runs} seeds (lost on: ${lost})")
if(won LESS 18)
  string(APPEND failures "the woods' first fight was won on ${won} of ${runs} seeds, fewer than 18 (lost on: ${lost})\n")
endif()
