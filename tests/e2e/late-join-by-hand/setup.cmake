# Both games start on the direct connection, which the connection screen takes from the remembered
# protocol. The dice fall the same way on every run (the abilities rolled).
list(APPEND case_arguments --set Multiplayer "Last Protocol Used" 2)
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261231)
