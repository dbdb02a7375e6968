# Both games use the direct connection: the connection screen chooses it from the remembered
# protocol.
list(APPEND case_arguments --set Multiplayer "Last Protocol Used" 2)
