# Included by RunPair.cmake after each run of a case of two (or three) games, beside
# HonestRefusals.cmake: every notice a game drew while it waited for another machine (the
# network.log's "Waiting notice: ..." lines, one for each new wording) is in words, never a bare
# string number a string table left without its text. A case that holds a wait open on purpose
# names the roles whose logs must show at least one notice in case_waiting_notices (its
# setup.cmake).
foreach(role ${roles})
  set(network_text "")
  if(EXISTS "${${role}_writable}/network.log")
    file(READ "${${role}_writable}/network.log" network_text)
  endif()
  string(REPLACE ";" "," network_text "${network_text}")
  string(REGEX MATCHALL "Waiting notice: [^\n]*" notices "${network_text}")
  foreach(line IN LISTS notices)
    string(REGEX REPLACE "^Waiting notice: " "" notice "${line}")
    if(NOT notice MATCHES "[A-Za-z][A-Za-z]")
      string(APPEND failures "the ${role} showed a waiting notice that is no words: \"${notice}\"\n")
    endif()
  endforeach()
  list(FIND case_waiting_notices ${role} held)
  list(LENGTH notices shown)
  if(NOT held EQUAL -1 AND shown EQUAL 0)
    string(APPEND failures "the ${role} held a wait open and showed no waiting notice\n")
  endif()
endforeach()
