# Included by RunCase.cmake before the clock case runs: the random numbers of the run are fixed.
list(APPEND case_arguments --set "Program Options" "Random Seed" 4242)
