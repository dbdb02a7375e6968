# After both games ended: no log of either game holds the session password, the host's network
# log shows its connection screen and the client's its join by address.
set(session_logs_required network.log)
include(${CMAKE_CURRENT_LIST_DIR}/../SessionLogs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../HonestRefusals.cmake)
foreach(role host client)
  message("---- ${role} network.log:\n${${role}_network.log}")
endforeach()
if(NOT host_network.log MATCHES "Connection UI activated")
  string(APPEND failures "the host's network log lacks \"Connection UI activated\"\n")
endif()
if(NOT client_network.log MATCHES "Direct Connect")
  string(APPEND failures "the client's network log lacks \"Direct Connect\"\n")
endif()
# Both games saw the same party once both characters had walked: names, ids, cells, controllers
# and statistics (menus.lua's partyLine).
string(REGEX MATCH "LPRINT: party host: ([^\n]*)" _ "${host_output}")
set(host_party "${CMAKE_MATCH_1}")
string(REGEX MATCH "LPRINT: party client: ([^\n]*)" _ "${client_output}")
set(client_party "${CMAKE_MATCH_1}")
if(host_party STREQUAL "" OR NOT host_party STREQUAL client_party)
  string(APPEND failures "the two games saw different parties:\n  host:   ${host_party}\n  client: ${client_party}\n")
endif()
