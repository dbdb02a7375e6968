# Included by RunCase.cmake: the woods' first fight on a fixed list of twenty seeds, one run each
# (the class by the seed: fighter, mage, cleric, ranger in turn). The sample's fights were tuned on
# these seeds and checked on twenty others (7101 to 7120). A fight may be lost on bad dice, as a player may
# lose one, but a newcomer must win it on most: at least 18 of the 20. A run that fails for any
# other reason (the game's exit, an error, a step that did not happen) fails the case.
e2e_run_seeds("the woods' first fight was won" " fell to the woods' first foes" 18
  7001 7002 7003 7004 7005 7006 7007 7008 7009 7010 7011 7012 7013 7014 7015 7016 7017 7018 7019 7020)
