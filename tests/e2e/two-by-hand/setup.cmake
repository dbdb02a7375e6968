# Both games start on the direct connection, which the connection screen takes from the remembered
# protocol. The dice fall the same way on every run (the abilities rolled), and the village is drawn
# by Mesa's threaded rasteriser, as for the one-player by-hand case.
list(APPEND case_arguments --set Multiplayer "Last Protocol Used" 2)
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261231)
set(ENV{GALLIUM_DRIVER} llvmpipe)
