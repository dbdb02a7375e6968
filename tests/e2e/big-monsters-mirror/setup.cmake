# Included by RunCase.cmake before the big-monsters-mirror case runs: east facings are drawn from
# the west files mirrored, and without the fog the whole proving ground shows.
list(APPEND case_arguments --set "Program Options" "Sprite Mirror" 1 --set "Game Options" "Enable Fog" 0)
