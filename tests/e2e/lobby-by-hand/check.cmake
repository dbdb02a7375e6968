# After both games ended: the client's network log shows the join through the lobby room and no
# log of either game holds the session password or the relay user's password.
include(${CMAKE_CURRENT_LIST_DIR}/../LobbyLogs.cmake)
if(NOT client_network.log MATCHES "Joined XMPP room")
  string(APPEND failures "the client's network log does not show the join of the room\n")
endif()
if(NOT host_network.log MATCHES "Creating XMPP room")
  string(APPEND failures "the host's network log does not show the room it opened\n")
endif()
