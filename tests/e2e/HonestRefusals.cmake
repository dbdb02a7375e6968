# Included by RunPair.cmake after each run of a case of two (or three) games, once the case's own
# check.cmake has run: adds to failures every line of a game's output or network.log in which it
# refused a message that an honest game sends. Neither game turned away an honest message of the
# other: a client announcing a creature of the host's that entered an area on its side, a trigger
# one machine raised on the other's creature, a message about an object the receiver had not made
# yet (its area still loading, read as not whole by the classes that read their object strictly),
# and the host's own notice of the kicked player's departure; the host's suggestion of a
# character's control before its area loaded on the client, a client's request for the controller
# of its own character, a message for an object whose control was on its way to its sender, a
# leaving client's last packets, what a character creation said of the creature it was making
# (never known to the other game), a message about a creature that is not the sender's to control,
# and a conversation message from a player who neither hosts nor leads the conversation (a
# creature of the other machine's that started one on sight, say).
foreach(role ${roles})
  set(network_text "")
  if(EXISTS "${${role}_writable}/network.log")
    file(READ "${${role}_writable}/network.log" network_text)
  endif()
  string(REGEX MATCHALL
    "[^\n]*(Object announcement from player [0-9]+ refused: the object is player|Trigger [0-9]+ from player [0-9]+ for object [0-9]+ refused|refused: it names an object not known here|refused: [0-9]+ bytes that are not its whole form|Chat line from slot -1 refused|Control suggestion from player [0-9]+ refused|Message 'M','c' from player [0-9]+ refused|refused: it is not that player's to send here|A game packet claiming player [0-9]+ from [^ ]+ refused: it has not joined|refused: the player neither hosts nor leads the conversation)[^\n]*"
    refusals "${${role}_output}\n${network_text}")
  foreach(line IN LISTS refusals)
    string(APPEND failures "the ${role} refused an honest message: ${line}\n")
  endforeach()
endforeach()
