# Included by RunCase.cmake before the cones case runs: without the fog the proving ground shows
# throughout and the random numbers of the run are fixed.
list(APPEND case_arguments --set "Game Options" "Enable Fog" 0 --set "Program Options" "Random Seed" 4545)
