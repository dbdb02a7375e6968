# Included by RunCase.cmake before the case runs: the dice fall the same way on every run, so the
# villagers who wander stand in the same places whenever the hero walks past them.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261230)
