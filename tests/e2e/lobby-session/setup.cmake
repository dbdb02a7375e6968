# Both games sign on to the lobby's servers that e2e_lobby_servers started for this run on
# 127.0.0.1 (LobbySetup.cmake); the tunnel between them may go only through the relay.
include(${CMAKE_CURRENT_LIST_DIR}/../LobbySetup.cmake)
list(APPEND case_arguments --set Multiplayer "Lobby Force Relay" 1)
