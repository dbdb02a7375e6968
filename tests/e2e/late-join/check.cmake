# After the three games ended: the host's log shows the join and the arbitration; the client's network log its version check passed, the host's game fetched, the
# start and the kick; the third game's network log the version mismatch.
e2e_log_holds("${host_output}" "the host's log"
  "late-join host: the client joined the game under way"
  "late-join host: a fight starts in the hall"
  "late-join host: the fight is on, the session takes joins"
  "late-join host: the client joined during the fight"
  "late-join host: the fight is over and the lobby opened for arbitration"
  "late-join host: the client is in the game, party 0:Hall Fighter 1:Hall Mage")
e2e_network_log(client client_network)
if(DEFINED client_network)
  message("---- client network.log:\n${client_network}")
  e2e_log_holds("${client_network}" "the client's network log" "Waiting for resource KORVAN.gam (1)" "Got resource"
    "Start synchronized" "Kicked")
  string(FIND "${client_network}" "mismatch" at)
  if(NOT at EQUAL -1)
    string(APPEND failures "the client's version check failed\n")
  endif()
endif()
e2e_network_log(third third_network)
if(DEFINED third_network)
  e2e_log_holds("${third_network}" "the third game's network log" "Version mismatch")
endif()
