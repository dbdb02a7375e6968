# Included by RunCase.cmake before the by-hand case runs. Like the adventure case it plays
# full-window areas: Mesa's threaded rasteriser draws them in a fraction of the plain one's time.
set(ENV{GALLIUM_DRIVER} llvmpipe)
# The dice fall the same way on every run: the abilities rolled, the fights.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261231)
