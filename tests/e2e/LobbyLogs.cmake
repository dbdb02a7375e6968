# Included by a lobby case's check.cmake once both games have ended. Reads each game's network.log
# and jingle.log from its user folder into ${role}_network.log and ${role}_jingle.log (role host or
# client); a log that is missing is added to failures when lobby_logs_required is set. Then adds to
# failures each game whose logs or own output hold the session password of CASE_DIR/secret.lua or
# the relay user's password (LOBBY_RELAY_PASSWORD, from the servers of the run). Each text is
# searched whole, never as a list that its semicolons would cut.
file(READ ${CASE_DIR}/secret.lua secret)
string(REGEX MATCH "SESSION_PASSWORD = '([^']+)'" _ "${secret}")
set(secrets "${CMAKE_MATCH_1}" "$ENV{LOBBY_RELAY_PASSWORD}")
foreach(role host client)
  foreach(log output network.log jingle.log)
    if(log STREQUAL "output")
      set(text "${${role}_output}")
    else()
      set(path "${${role}_writable}/${log}")
      if(NOT EXISTS ${path})
        if(lobby_logs_required)
          string(APPEND failures "the ${role} wrote no ${log}\n")
        endif()
        continue()
      endif()
      file(READ ${path} text)
      set(${role}_${log} "${text}")
    endif()
    foreach(secret ${secrets})
      string(FIND "${text}" "${secret}" at)
      if(NOT at EQUAL -1)
        string(APPEND failures "a log of the ${role} holds a password\n")
      endif()
    endforeach()
  endforeach()
endforeach()
