# Included by RunCase.cmake before the run: the dice fall the same way on every run, so the dream
# comes on the same rest each time.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261231)
