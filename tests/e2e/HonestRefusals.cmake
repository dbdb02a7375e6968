# Included by RunPair.cmake after each run of a case of two (or three) games, once the case's own
# check.cmake has run: an honest game refuses nothing another honest game sends, so every line of a
# game's output or network.log in which it refused something ("... refused", the form every refusal
# of a peer's packet or message logs) is a failure; the case script's own lines (LPRINT) are not
# the game's. A case whose road sends something refused on purpose (a player asking for what is not
# his, a client that ignores the host's journey) names those refusals in case_refusals_expected
# (its setup.cmake): a list of regular expressions, each line matching one of them is let pass.
foreach(role ${roles})
  set(network_text "")
  if(EXISTS "${${role}_writable}/network.log")
    file(READ "${${role}_writable}/network.log" network_text)
  endif()
  # Each line whole: its semicolons would cut it in the list of lines.
  string(REPLACE ";" "," text "${${role}_output}\n${network_text}")
  string(REGEX MATCHALL "[^\n]* refused[^\n]*" refusals "${text}")
  foreach(line IN LISTS refusals)
    if(line MATCHES "LPRINT: ")
      continue()
    endif()
    set(expected FALSE)
    foreach(pattern IN LISTS case_refusals_expected)
      if(line MATCHES "${pattern}")
        set(expected TRUE)
      endif()
    endforeach()
    if(NOT expected)
      string(APPEND failures "the ${role} refused what an honest game sends: ${line}\n")
    endif()
  endforeach()
endforeach()
