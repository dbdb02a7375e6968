# Included by RunCase.cmake before the console case runs: the game option "Cheats" is on.
list(APPEND case_arguments --set "Game Options" "Cheats" 1)
