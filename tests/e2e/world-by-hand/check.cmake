# Included by RunCase.cmake after the first run (the world's screens and the store). No chunk the
# engine runs in the menus' Lua failed on the way (the inventory's swaps call resetStatsDisplay).
if(output MATCHES "Menu chunk \"[^\"]*\" failed[^\n]*")
  string(APPEND failures "a menu chunk failed in the first run: ${CMAKE_MATCH_0}\n")
endif()
# The game runs a second time in a fresh user folder for the way to the world map, from a new
# game's village.
file(REMOVE_RECURSE ${home})
file(MAKE_DIRECTORY ${writable})
file(COPY ${HOME_SEED} DESTINATION ${writable})
e2e_run_again(map "world map" "open the world map" --set "World By Hand" Part map)
# Its Alt+Returns switched the window to full screen, back, and to full screen again on the start
# screen (the case read the window's state after each): the options file keeps the last.
file(READ "${writable}/Korvan.lua" map_options)
if(NOT map_options MATCHES "SetPrivateProfileString\\(\"Window\", \"Full Screen\", \"1\"\\)")
  string(APPEND failures "the second run's last Alt+Return did not leave full screen in the options file:\n${map_options}\n")
endif()
