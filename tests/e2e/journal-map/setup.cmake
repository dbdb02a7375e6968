# Included by RunCase.cmake before the journal-map case runs. The case walks the party across two
# full-window areas; Mesa's threaded rasteriser draws them in a fraction of the plain one's time
# (as for the adventure case).
set(ENV{GALLIUM_DRIVER} llvmpipe)
