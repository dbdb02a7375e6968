# Included by RunCase.cmake before the import-by-hand case runs. The first run plays the premade
# party into the village and saves it; check.cmake then runs the game again to import from that save.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261231)
