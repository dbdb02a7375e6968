# Both games sign on to the lobby's servers that e2e_lobby_servers started for this run on
# 127.0.0.1 (LobbySetup.cmake) and choose the lobby as the connection (the last protocol used is
# the lobby's). The dice fall the same way on every run (the abilities rolled).
include(${CMAKE_CURRENT_LIST_DIR}/../LobbySetup.cmake)
list(APPEND case_arguments --set Multiplayer "Last Protocol Used" 1)
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261231)
