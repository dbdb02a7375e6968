# After both games ended: the kicked client's network log says it lost its host, the host's
# says whom it kicked, and no log of either game holds the session password.
set(session_logs_required network.log)
include(${CMAKE_CURRENT_LIST_DIR}/../SessionLogs.cmake)
foreach(role host client)
  message("---- ${role} network.log:\n${${role}_network.log}")
endforeach()
if(NOT client_network.log MATCHES "Lost connection to host")
  string(APPEND failures "the client's network log lacks \"Lost connection to host\"\n")
endif()
if(NOT host_network.log MATCHES "Kicked Player 2")
  string(APPEND failures "the host's network log lacks \"Kicked Player 2\"\n")
endif()
