# The log scans a case's check.cmake shares, included by RunCase.cmake and RunPair.cmake before
# the case's check.cmake. Each adds what it finds wrong to failures, one line each; a text is
# searched whole, never as a list that its semicolons would cut.

# Adds a failure, "<who> lacks "<wanted>"", for each text after who that text does not hold.
function(e2e_log_holds text who)
  foreach(wanted IN LISTS ARGN)
    string(FIND "${text}" "${wanted}" at)
    if(at EQUAL -1)
      string(APPEND failures "${who} lacks \"${wanted}\"\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Adds a failure, "the game logged "<complaint>"<where>", for each complaint after where that text
# holds.
function(e2e_log_free_of text where)
  foreach(complaint IN LISTS ARGN)
    string(FIND "${text}" "${complaint}" at)
    if(NOT at EQUAL -1)
      string(APPEND failures "the game logged \"${complaint}\"${where}\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Adds a failure, "<who> lacks "<line>" in its place of <journey>", for each line after journey
# that text does not hold after the line before it: the first place of each line must come after
# the first place of the line before.
function(e2e_log_in_order text who journey)
  set(last -1)
  foreach(line IN LISTS ARGN)
    string(FIND "${text}" "${line}" at)
    if(at EQUAL -1 OR NOT at GREATER last)
      string(APPEND failures "${who} lacks \"${line}\" in its place of ${journey}\n")
    endif()
    set(last ${at})
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# In a case of two games: reads the network.log in the user folder of role (host, client or third)
# into variable, or, when the game wrote none, adds a failure "the <role> wrote no network log"
# and leaves variable undefined.
function(e2e_network_log role variable)
  set(path "${${role}_writable}/network.log")
  if(NOT EXISTS "${path}")
    string(APPEND failures "the ${role} wrote no network log\n")
    set(failures "${failures}" PARENT_SCOPE)
    unset(${variable} PARENT_SCOPE)
    return()
  endif()
  file(READ "${path}" text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()
