# Both games start on the direct connection, which the connection screen takes from the remembered
# protocol; the dice fall as the two machines' frames and messages do. The host gives a player who
# joins no rights but to change characters (the sample's "Default Permissions"), and gives the
# client's player the right to take things only later, by the lobby.
list(APPEND case_arguments --set Multiplayer "Last Protocol Used" 2)
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261231)
