# After both games ended: the checks of the two players' road (TwoPlayersCheck.cmake), with the
# session password and the relay user's password that no log of either game may hold; and the
# network logs show the room the host opened and the client's join of it.
file(READ ${CASE_DIR}/secret.lua secret)
string(REGEX MATCH "SESSION_PASSWORD = '([^']+)'" _ "${secret}")
set(secrets "${CMAKE_MATCH_1}" "$ENV{LOBBY_RELAY_PASSWORD}")
include(${CASE_DIR}/../TwoPlayersCheck.cmake)
if(NOT client_network.log MATCHES "Joined XMPP room")
  string(APPEND failures "the client's network log does not show the join of the room\n")
endif()
if(NOT host_network.log MATCHES "Creating XMPP room")
  string(APPEND failures "the host's network log does not show the room it opened\n")
endif()
