# After both games ended: no log of either game holds the session password, the host's network
# log shows its connection screen and the client's its join by address.
set(session_logs_required network.log)
include(${CMAKE_CURRENT_LIST_DIR}/../SessionLogs.cmake)
foreach(role host client)
  message("---- ${role} network.log:\n${${role}_network.log}")
endforeach()
e2e_log_holds("${host_network.log}" "the host's network log" "Connection UI activated")
e2e_log_holds("${client_network.log}" "the client's network log" "Direct Connect")
# Both games saw the same party once both characters had walked: names, ids, cells, controllers
# and statistics (menus.lua's partyLine).
string(REGEX MATCH "LPRINT: party host: ([^\n]*)" _ "${host_output}")
set(host_party "${CMAKE_MATCH_1}")
string(REGEX MATCH "LPRINT: party client: ([^\n]*)" _ "${client_output}")
set(client_party "${CMAKE_MATCH_1}")
if(host_party STREQUAL "" OR NOT host_party STREQUAL client_party)
  string(APPEND failures "the two games saw different parties:\n  host:   ${host_party}\n  client: ${client_party}\n")
endif()
