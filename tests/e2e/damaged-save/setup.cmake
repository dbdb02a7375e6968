# Included by RunCase.cmake before the case runs. It loads and draws the village full-window:
# Mesa's threaded rasteriser draws it in a fraction of the plain one's time.
set(ENV{GALLIUM_DRIVER} llvmpipe)
