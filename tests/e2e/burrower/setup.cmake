# Included by RunCase.cmake before the burrowers' case runs: without the fog the whole proving
# ground shows.
list(APPEND case_arguments --set "Game Options" "Enable Fog" 0)
