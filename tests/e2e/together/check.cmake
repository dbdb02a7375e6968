# After both games ended: each printed what it sees of the two walkers and of the party slots once
# both stood still; the two games must see the same cells, points, sequences, facings, items,
# gold, controllers and slots.
foreach(role host client)
  string(REGEX MATCHALL "together ${role}: [^\n]*" ${role}_lines "${${role}_output}")
  set(${role}_seen "")
  foreach(line ${${role}_lines})
    string(REPLACE "together ${role}: " "" line "${line}")
    list(APPEND ${role}_seen "${line}")
  endforeach()
  list(LENGTH ${role}_seen count)
  if(NOT count EQUAL 3)
    string(APPEND failures "the ${role} printed ${count} lines of what it sees, not 3\n")
  endif()
endforeach()
if(NOT host_seen STREQUAL client_seen)
  string(APPEND failures "the two games see different things:\n  host:   ${host_seen}\n  client: ${client_seen}\n")
endif()
