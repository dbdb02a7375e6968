# Included by RunCase.cmake before the creatures-drawn case runs: the fog stays on, so the party's
# sight decides what is lit; the heavy drawing of five creatures goes to the faster software
# renderer.
set(ENV{GALLIUM_DRIVER} llvmpipe)
