# Included by RunCase.cmake before the pieces case runs: without the fog the whole proving ground
# and the monsters on it show, and the random numbers of the run are fixed.
list(APPEND case_arguments --set "Game Options" "Enable Fog" 0 --set "Program Options" "Random Seed" 9191)
