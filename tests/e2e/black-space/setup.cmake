# Included by RunCase.cmake before the case runs. It scrolls the village's full-window view:
# Mesa's threaded rasteriser draws it in a fraction of the plain one's time.
set(ENV{GALLIUM_DRIVER} llvmpipe)
