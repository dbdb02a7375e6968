# Included by RunCase.cmake before the big-monsters case runs: east facings come from the "E"
# files, and without the fog the whole proving ground shows.
list(APPEND case_arguments --set "Program Options" "Sprite Mirror" 0 --set "Game Options" "Enable Fog" 0)
