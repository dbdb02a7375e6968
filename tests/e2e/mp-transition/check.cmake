# After both games ended: each printed that both characters stand at the woods' entrance, and
# each network log shows the journey by the travel region with its waits in their order: the
# host announced it, waited for the client's ready signal and completed it; the client said it
# was ready once its party had arrived and then heard the host's completion.
foreach(role host client)
  if(NOT ${role}_output MATCHES "transition ${role}: arrived; shown WOODS; HallFighter in WOODS[^;]*; HallMage in WOODS")
    string(APPEND failures "the ${role} does not show both characters arriving in WOODS\n")
  endif()
  e2e_network_log(${role} network)
  if(NOT DEFINED network)
    continue()
  endif()
  if(role STREQUAL "host")
    set(lines "Starting area transition (name)..." "Waiting for client area transition (name) signal(s)..."
      "Area transition (name) complete (host)")
  else()
    set(lines "Starting area transition (name)..." "Client ready for area transition (name)"
      "Area transition (named) complete (client)")
  endif()
  e2e_log_in_order("${network}" "the ${role}'s network log" "the journey" ${lines})
  # Nobody was removed: the client arrived in time.
  string(FIND "${network}" "failed area transition" removed)
  if(NOT removed EQUAL -1)
    string(APPEND failures "the ${role}'s network log shows a player removed from the journey\n")
  endif()
endforeach()
