# What a case of two players on the road of two_players.lua checks after both games ended, included
# by its check.cmake: no output of either game and none of its network.log and jingle.log holds the
# session's or the relay's password (SessionLogs.cmake); both games saw the same party enter the
# village and the same whole party in the woods; and the time from the host's Start to the first
# frame in VILLAGE on each game and from the host's Travel click on the world map to the first frame
# in WOODS on each game, from the lines the two games printed with one wall clock (RunPair.cmake then
# checks that neither game refused an honest message of the other). Each log read is
# left in ${<role>_<log>} (host_network.log, client_jingle.log, ...) for the case's own checks.
get_filename_component(two_players_case ${CASE_DIR} NAME)
include(${CMAKE_CURRENT_LIST_DIR}/SessionLogs.cmake)

# The party line each game printed with the prefix, compared between the two.
function(two_players_same_party prefix where)
  string(REGEX MATCH "LPRINT: e2e: ${prefix} host: ([^\n]*)" _ "${host_output}")
  set(host_party "${CMAKE_MATCH_1}")
  string(REGEX MATCH "LPRINT: e2e: ${prefix} client: ([^\n]*)" _ "${client_output}")
  set(client_party "${CMAKE_MATCH_1}")
  if(host_party STREQUAL "" OR NOT host_party STREQUAL client_party)
    set(failures "${failures}the two games saw different parties ${where}:\n  host:   ${host_party}\n  client: ${client_party}\n"
        PARENT_SCOPE)
  endif()
endfunction()

# The time from the host's click (its line "<click> clicked at N ms") to each game's first frame in
# the area.
function(two_players_figure click area)
  if(host_output MATCHES "${click} clicked at ([0-9]+) ms")
    set(clicked ${CMAKE_MATCH_1})
    foreach(role host client)
      if(${role}_output MATCHES "first ${area} frame at ([0-9]+) ms \\(${role}\\)")
        math(EXPR took "${CMAKE_MATCH_1} - ${clicked}")
        message("${two_players_case}: the ${role}'s first ${area} frame came ${took} ms after the host's ${click}")
      else()
        string(APPEND failures "the ${role} printed no first ${area} frame\n")
      endif()
    endforeach()
  else()
    string(APPEND failures "the host printed no ${click}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

two_players_same_party("party" "in the village")
two_players_same_party("woods party" "in the woods")
two_players_figure(Start VILLAGE)
two_players_figure(Travel WOODS)

