# Both games start on the direct connection, which the connection screen takes from the remembered
# protocol. The fight in the woods rolls dice: the pair plays the whole road once for each seed of
# this fixed list (the same five on every run, RunPair.cmake), both games on that seed. A seed fixes
# neither game's draws alone: the two machines draw for their own creatures as the frames and the
# messages between them fall, so the fights differ from run to run even on one seed.
list(APPEND case_arguments --set Multiplayer "Last Protocol Used" 2)
set(case_seeds 20261231 4242 90210 1 5)
