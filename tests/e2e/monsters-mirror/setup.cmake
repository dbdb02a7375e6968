# Included by RunCase.cmake before the monsters-mirror case runs: east facings are drawn from the
# west files mirrored, without the fog the whole proving ground shows, and the random numbers of
# the run are fixed.
list(APPEND case_arguments --set "Program Options" "Sprite Mirror" 1 --set "Game Options" "Enable Fog" 0
     --set "Program Options" "Random Seed" 9037)
