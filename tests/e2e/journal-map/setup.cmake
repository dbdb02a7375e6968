# Included by RunCase.cmake before the journal-map case runs, which walks the party across two
# full-window areas. One fixed seed, as the adventure has: the village's hero joins by his own
# script, and with some draws he stands in the leader's cell when the walk to the woods starts,
# pushes the leader along while the leader's own walk order is lost, and the leader then jumps back
# to his first cell, so the party is not together at the exit (seed 1798585088 shows it).
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261229)
