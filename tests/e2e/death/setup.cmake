# Included by RunCase.cmake before the death case runs. The case draws the full-window village
# for a few hundred frames, before the death and again once the save is loaded; Mesa's threaded
# rasteriser draws it in a fraction of the plain one's time (as for the adventure case).
set(ENV{GALLIUM_DRIVER} llvmpipe)
