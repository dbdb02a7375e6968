# Included by the setup.cmake of a lobby case (a folder named lobby-*): both games sign on to the
# lobby's servers that e2e_lobby_servers started for this run on 127.0.0.1. Sets case_arguments to
# the "Multiplayer" options that point at them (the lobby's address and certificate, the relay with
# its user, ICE on 127.0.0.1); the case appends its own after it.
foreach(variable LOBBY_XMPP_PORT LOBBY_CA_FILE LOBBY_RELAY_PORT LOBBY_RELAY_USER LOBBY_RELAY_PASSWORD)
  if(NOT DEFINED ENV{${variable}})
    message(FATAL_ERROR "the lobby case runs through e2e_lobby_servers, which sets ${variable}")
  endif()
endforeach()
set(case_arguments
  --set Multiplayer "Lobby Host" localhost
  --set Multiplayer "Lobby Port" $ENV{LOBBY_XMPP_PORT}
  --set Multiplayer "Lobby CA File" $ENV{LOBBY_CA_FILE}
  --set Multiplayer "Lobby Relay Port" $ENV{LOBBY_RELAY_PORT}
  --set Multiplayer "Lobby Relay User" $ENV{LOBBY_RELAY_USER}
  --set Multiplayer "Lobby Relay Password" $ENV{LOBBY_RELAY_PASSWORD}
  --set Multiplayer "Lobby ICE Addresses" 127.0.0.1)
