# Both games start on the direct connection, which the connection screen takes from the remembered
# protocol. The fight in the woods rolls dice: the pair plays the whole road once for each of these
# seeds (RunPair.cmake), on the same seed in both games.
list(APPEND case_arguments --set Multiplayer "Last Protocol Used" 2)
set(case_seeds 20261231 4242 90210 1 5)
