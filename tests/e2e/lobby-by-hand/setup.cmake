# Both games sign on to the lobby's servers that e2e_lobby_servers started for this run on
# 127.0.0.1 and choose the lobby as the connection (the last protocol used is the lobby's).
foreach(variable LOBBY_XMPP_PORT LOBBY_CA_FILE LOBBY_RELAY_PORT LOBBY_RELAY_USER LOBBY_RELAY_PASSWORD)
  if(NOT DEFINED ENV{${variable}})
    message(FATAL_ERROR "the lobby case runs through e2e_lobby_servers, which sets ${variable}")
  endif()
endforeach()
set(case_arguments
  --set Multiplayer "Last Protocol Used" 1
  --set Multiplayer "Lobby Host" localhost
  --set Multiplayer "Lobby Port" $ENV{LOBBY_XMPP_PORT}
  --set Multiplayer "Lobby CA File" $ENV{LOBBY_CA_FILE}
  --set Multiplayer "Lobby Relay Port" $ENV{LOBBY_RELAY_PORT}
  --set Multiplayer "Lobby Relay User" $ENV{LOBBY_RELAY_USER}
  --set Multiplayer "Lobby Relay Password" $ENV{LOBBY_RELAY_PASSWORD}
  --set Multiplayer "Lobby ICE Addresses" 127.0.0.1)
# The dice fall the same way on every run (the abilities rolled), and the village is drawn by
# Mesa's threaded rasteriser, as for the direct two-by-hand case.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261231)
set(ENV{GALLIUM_DRIVER} llvmpipe)
