# After both games ended: the checks of the two players' road (TwoPlayersCheck.cmake: no log of
# either game holds the session password or the relay user's password, the same parties, the
# figures); and the network logs show the room the host opened and the client's join of it.
include(${CASE_DIR}/../TwoPlayersCheck.cmake)
if(NOT client_network.log MATCHES "Joined XMPP room")
  string(APPEND failures "the client's network log does not show the join of the room\n")
endif()
if(NOT host_network.log MATCHES "Creating XMPP room")
  string(APPEND failures "the host's network log does not show the room it opened\n")
endif()
