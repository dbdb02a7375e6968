# Both games use the direct connection: the connection screen chooses it from the remembered
# protocol.
list(APPEND case_arguments --set Multiplayer "Last Protocol Used" 2)

# The host opens the in-game lobby through the console's CreateEngine(0), which takes the game
# option "Cheats".
list(APPEND case_arguments --set "Game Options" "Cheats" 1)
