# After both games ended: the host's network log shows the journey by the travel region, the
# client's player removed for the failed transition (ten seconds before the time-out, before the
# kick for the missing signal could come) and the journey completed; the client's log shows the
# announcement dropped and no part of the journey carried out.
e2e_network_log(host host_network)
e2e_network_log(client client_network)
if(NOT DEFINED host_network OR NOT DEFINED client_network)
  return()
endif()
e2e_log_in_order("${host_network}" "the host's network log" "the journey" "Starting area transition (name)..."
  "Waiting for client area transition (name) signal(s)..." "Removing player 2, failed area transition (name)"
  "Area transition (name) complete (host)")
string(FIND "${host_network}" "didn't respond to signal" silent)
if(NOT silent EQUAL -1)
  string(APPEND failures "the host kicked the client at the time-out, not ten seconds before it\n")
endif()
if(NOT client_network MATCHES "Ignoring a message 'x','A'")
  string(APPEND failures "the client's network log does not show the announcement dropped\n")
endif()
if(client_network MATCHES "Starting area transition" OR client_network MATCHES "Client ready for area transition")
  string(APPEND failures "the silent client carried part of the journey out\n")
endif()
if(NOT host_output MATCHES "transition host: arrived without the client; shown WOODS; HallFighter in WOODS[^;]*; HallMage in WOODS")
  string(APPEND failures "the host does not show both characters at the woods' entrance without the client\n")
endif()
