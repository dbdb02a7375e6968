# After both games ended: the client's network log says it lost its host, and no log of either
# game (network.log, jingle.log, the game's own output) holds the session password or the relay
# user's password.
set(session_logs_required network.log jingle.log)
include(${CMAKE_CURRENT_LIST_DIR}/../SessionLogs.cmake)
foreach(role host client)
  message("---- ${role} network.log:\n${${role}_network.log}")
endforeach()
e2e_log_holds("${client_network.log}" "the client's network log" "Lost connection to host")
if(NOT client_jingle.log MATCHES "<password>\\*\\*\\*</password>")
  string(APPEND failures "the client's jingle.log does not show the room password's element, masked\n")
endif()
