# Included by RunCase.cmake before the by-hand case runs.
# The dice fall the same way on every run: the abilities rolled, the fights.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261231)
