# Included by RunCase.cmake before the monsters case runs: east facings come from the "E" files,
# without the fog the whole proving ground shows, and the random numbers of the run are fixed.
list(APPEND case_arguments --set "Program Options" "Sprite Mirror" 0 --set "Game Options" "Enable Fog" 0
     --set "Program Options" "Random Seed" 9037)
