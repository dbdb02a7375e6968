# Included by RunCase.cmake before the voices case runs: without the fog the whole proving ground
# shows, so the words over the brute are read against the plain ground.
list(APPEND case_arguments --set "Game Options" "Enable Fog" 0)
