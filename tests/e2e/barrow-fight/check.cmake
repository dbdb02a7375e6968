# Included by RunCase.cmake: the barrow's fights on a fixed list of twenty seeds, one run each (the
# class by the seed: fighter, mage, cleric, ranger in turn). The sample's fights were tuned on
# these seeds and checked on twenty others (8201 to 8220). A fight may be lost on bad dice, as a player may
# lose one, but a newcomer must win them on most: at least 18 of the 20. A run that fails for any
# other reason (the game's exit, an error, a step that did not happen) fails the case.
e2e_run_seeds("the barrow's fights were won" " fell to (the skeleton guard|the bandits|the bandit mage)" 18
  8101 8102 8103 8104 8105 8106 8107 8108 8109 8110 8111 8112 8113 8114 8115 8116 8117 8118 8119 8120)
