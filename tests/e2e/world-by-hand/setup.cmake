# Included by RunCase.cmake before the case runs: the dice fall the same way on every run, so the
# villagers who wander stand in the same places whenever the hero walks past them; and, as in the
# adventure case, "Show Black Space" is off, so that the view stops at the area's edge.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261230)
list(APPEND case_arguments --set "Graphics" "Show Black Space" 0)
