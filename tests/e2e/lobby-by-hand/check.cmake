# After both games ended: the checks of the two players' road (TwoPlayersCheck.cmake: no log of
# either game holds the session password or the relay user's password, the same parties, the
# figures); and the network logs show the room the host opened and the client's join of it.
include(${CASE_DIR}/../TwoPlayersCheck.cmake)
# The client joined the room, which the host opened.
e2e_log_holds("${client_network.log}" "the client's network log" "Joined XMPP room")
e2e_log_holds("${host_network.log}" "the host's network log" "Creating XMPP room")
