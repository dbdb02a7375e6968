# Included by RunCase.cmake before the import-made case runs: the dice fall the same way on every run.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261231)
