# After both games ended: the kicked client's network log says it lost its host, the host's
# says whom it kicked, and no log of either game holds the session password.
set(session_logs_required network.log)
include(${CMAKE_CURRENT_LIST_DIR}/../SessionLogs.cmake)
foreach(role host client)
  message("---- ${role} network.log:\n${${role}_network.log}")
endforeach()
e2e_log_holds("${client_network.log}" "the client's network log" "Lost connection to host")
e2e_log_holds("${host_network.log}" "the host's network log" "Kicked Player 2")
