# Both games start on the direct connection, which the connection screen takes from the remembered
# protocol; the dice fall as the two machines' frames and messages do.
list(APPEND case_arguments --set Multiplayer "Last Protocol Used" 2)
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261231)
# Without the gory deaths (the game options' "Memory Level" off on both machines) Bram's body stays
# where he falls, however hard the bear's last blow: the case carries a body out of the woods.
list(APPEND case_arguments --set "Game Options" "Memory Level" 0)
