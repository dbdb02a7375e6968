# Included by RunCase.cmake: the death by hand on a fixed list of four seeds, one run each (the
# class by the seed: mage, cleric, ranger, fighter). The den's bear is no fight a newcomer of the
# first level wins, and the death screen's Load must bring her save back, so every run must pass:
# a newcomer who lives through the den ("came out of the den alive") fails the case as any other
# failure does.
e2e_run_seeds("the death by hand was played and its save loaded" " came out of the den alive" 4 9001 9002 9003 9004)
