# Included by RunCase.cmake before the pieces case runs: without the fog the whole proving ground
# and the monsters on it show, the random numbers of the run are fixed, and the large pieces of the
# wyrm and the drake go to the faster software renderer.
list(APPEND case_arguments --set "Game Options" "Enable Fog" 0 --set "Program Options" "Random Seed" 9191)
set(ENV{GALLIUM_DRIVER} llvmpipe)
