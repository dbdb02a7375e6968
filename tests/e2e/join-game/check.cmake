# After both games ended: the client's network log shows the lobby's three demands answered, the
# game started and its vote in the close-session poll; the host's network log shows the start; both games' logs show
# the new game in MPHALL and the meeting at the save signal '2'.
e2e_network_log(client client_network)
if(DEFINED client_network)
  message("---- client network.log:\n${client_network}")
  e2e_log_holds("${client_network}" "the client's network log" "Waiting for resource KORVAN.gam (1)"
    "Waiting for resource WORLDMAP.wmp (1)" "Waiting for resource DEFAULT" "Got resource" "Start synchronized"
    "Close session poll")
endif()
if(NOT host_output MATCHES "join-game host: the save signal 2 is in")
  string(APPEND failures "the host's log does not show the save signal arriving\n")
endif()
if(NOT client_output MATCHES "join-game client: the party came, the save signal 2 is answered")
  string(APPEND failures "the client's log does not show the party and the save signal\n")
endif()
e2e_network_log(host host_network)
if(DEFINED host_network)
  e2e_log_holds("${host_network}" "the host's network log" "Waiting for clients (A)..." "Waiting for clients (C)..."
    "Start synchronized")
endif()
if(NOT host_output MATCHES "join-game host: started a new game of SAMPLE in MPHALL")
  string(APPEND failures "the host's log does not show the new game of SAMPLE\n")
endif()
if(NOT client_output MATCHES "join-game client: started in the host game in MPHALL")
  string(APPEND failures "the client's log does not show it starting in the host's game\n")
endif()
e2e_log_holds("${host_output}" "the host's log" "join-game host: the delete-area poll removed AREA30"
  "join-game host: the credits closed the session")
if(NOT client_output MATCHES "join-game client: the host's delete-area poll removed AREA30")
  string(APPEND failures "the client's log does not show the side room going\n")
endif()
# Both machines name every party character alike: the same object id, controlling player and
# id there.
string(REGEX MATCH "join-game host: party ids \\[([^\n]*)\\]" host_ids "${host_output}")
set(host_ids "${CMAKE_MATCH_1}")
string(REGEX MATCH "join-game client: party ids \\[([^\n]*)\\]" client_ids "${client_output}")
set(client_ids "${CMAKE_MATCH_1}")
if(host_ids STREQUAL "")
  string(APPEND failures "the host's log does not list its party's ids\n")
elseif(NOT host_ids STREQUAL client_ids)
  string(APPEND failures "the party's ids differ: host [${host_ids}], client [${client_ids}]\n")
endif()
