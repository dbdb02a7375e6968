# The lines a game printed under "<tag> <role>: " that match the pattern after it, without that
# prefix, as a list in out, and how many there are in count.
function(printed_lines role tag pattern out count)
  string(REGEX MATCHALL "${tag} ${role}: ${pattern}" matches "${${role}_output}")
  set(lines "")
  foreach(line ${matches})
    string(REPLACE "${tag} ${role}: " "" line "${line}")
    list(APPEND lines "${line}")
  endforeach()
  list(LENGTH lines length)
  set(${out} "${lines}" PARENT_SCOPE)
  set(${count} ${length} PARENT_SCOPE)
endfunction()

# Adds a failure unless both games printed the same lines of a step (host_<step>, client_<step>).
function(same_on_both step what)
  if(NOT "${host_${step}}" STREQUAL "${client_${step}}")
    set(failures "${failures}the two games ${what}:\n  host:   ${host_${step}}\n  client: ${client_${step}}\n" PARENT_SCOPE)
  endif()
endfunction()

# After both games ended: each printed what it sees of the two walkers and of the party slots once
# both stood still; the two games must see the same cells, points, sequences, facings, items,
# gold, controllers and slots.
foreach(role host client)
  printed_lines(${role} together "[^\n]*" ${role}_seen count)
  if(NOT count EQUAL 3)
    string(APPEND failures "the ${role} printed ${count} lines of what it sees, not 3\n")
  endif()
endforeach()
if(NOT host_seen STREQUAL client_seen)
  string(APPEND failures "the two games see different things:\n  host:   ${host_seen}\n  client: ${client_seen}\n")
endif()
# What the two games show once the walks settled (view.lua): the same ground and black space
# where no one stands, and each walker drawn at its goal cell and no longer at its first cell.
foreach(role host client)
  printed_lines(${role} view "[^\n]*" ${role}_view view_count)
  if(NOT view_count EQUAL 3)
    string(APPEND failures "the ${role} printed ${view_count} lines of what it shows, not 3\n")
  endif()
  foreach(walker fighter mage)
    if(NOT ${role}_view MATCHES "${walker} at cell [0-9]+,[0-9]+ drawn, its first cell empty")
      string(APPEND failures "the ${role} does not show the ${walker} at its cell alone: ${${role}_view}\n")
    endif()
  endforeach()
endforeach()
same_on_both(view "show different things")
# The chest step (chest.lua): once the client took the ring out of the host's chest and the mage
# put it on, both games print the same chest (without the ring) and the same mage (with it).
foreach(role host client)
  printed_lines(${role} chest "(items|mage) [^\n]*" ${role}_chest chest_count)
  if(NOT chest_count EQUAL 2)
    string(APPEND failures "the ${role} printed ${chest_count} lines of the chest step, not 2\n")
  elseif(NOT ${role}_chest MATCHES "mage [^;]* items [^;]*8=RING01")
    string(APPEND failures "the ${role} does not show the ring on the mage: ${${role}_chest}\n")
  endif()
endforeach()
if(NOT host_chest STREQUAL client_chest)
  string(APPEND failures "the two games see the chest step differently:\n  host:   ${host_chest}\n  client: ${client_chest}\n")
endif()
# The conversation, the fight and the potion (talk.lua): the client was refused the dialogue lock
# while the host talked to the elder; both games showed the same lines of that conversation, hold
# the watch the party agreed to, freed the lock and run on again; both see the wolf the host's
# fighter struck down dead and the client's mage hasted by its potion.
if(NOT client_output MATCHES "talk client: the host holds the dialogue lock; the client was refused")
  string(APPEND failures "the client was not refused the dialogue lock while the host talked\n")
endif()
foreach(role host client)
  printed_lines(${role} talk "(line|watch|wolf) [^\n]*" ${role}_talk talk_count)
  if(NOT ${role}_talk MATCHES "line [0-9]+ Elder Odrin: Welcome to the hall.*line [0-9]+ Elder Odrin: Then the hall sleeps easy")
    string(APPEND failures "the ${role} did not show the elder's two lines: ${${role}_talk}\n")
  endif()
  if(NOT ${role}_talk MATCHES "watch 1 locked false paused false")
    string(APPEND failures "the ${role} did not end the conversation with the watch set, the lock free and the game running: ${${role}_talk}\n")
  endif()
  if(NOT ${role}_talk MATCHES "wolf dead true mage hasted true")
    string(APPEND failures "the ${role} does not see the wolf dead and the mage hasted: ${${role}_talk}\n")
  endif()
endforeach()
same_on_both(talk "saw the conversation and the fight differently")
# The game-flow steps (flow.lua): each game's last line of what it shows has the rest once and
# the quest; the host's has the client's private line.
foreach(role host client)
  string(REGEX MATCHALL "flow ${role}: private line [0-9]+ rests [0-9]+ quest [a-z]+" flow_lines "${${role}_output}")
  list(LENGTH flow_lines flow_count)
  if(flow_count EQUAL 0)
    string(APPEND failures "the ${role} printed nothing of the game-flow steps\n")
  else()
    list(GET flow_lines -1 flow_last)
    if(NOT flow_last MATCHES "private line 1 rests 1 quest true")
      string(APPEND failures "the ${role} ended the game-flow steps with: ${flow_last}\n")
    endif()
  endif()
endforeach()
# The rest's dream, when the host chose one, was shown and read on both games.
foreach(role host client)
  printed_lines(${role} flow "the rest showed the dream [^\n]*" ${role}_dream dream_count)
endforeach()
same_on_both(dream "showed the rest's dream differently")
# The journey (travel.lua): both games arrived in the barrow with the party shown; the host
# saved before it travelled, and both network logs show the travel carried out after its waits.
# The client gave the mage the gate's orders only once the host had arrived too.
string(FIND "${client_output}" "together travel client: the host arrived too" host_arrived)
string(FIND "${client_output}" "barrow client: the mage starts the gate" gate_started)
if(host_arrived EQUAL -1 OR gate_started EQUAL -1 OR NOT host_arrived LESS gate_started)
  string(APPEND failures "the client started the gate before it knew the host had arrived\n")
endif()
foreach(role host client)
  if(NOT ${role}_output MATCHES "together travel ${role}: the party arrived in AREA47")
    string(APPEND failures "the ${role}'s log does not show the party arriving in AREA47\n")
  endif()
  e2e_network_log(${role} network)
  if(NOT DEFINED network)
    continue()
  endif()
  string(FIND "${network}" "World-map travel to AREA47 complete" arrived)
  if(arrived EQUAL -1)
    string(APPEND failures "the ${role}'s network log lacks the travel to AREA47\n")
  endif()
  if(role STREQUAL "host")
    string(FIND "${network}" "Saving before the world-map travel" saved)
    if(saved EQUAL -1 OR NOT saved LESS arrived)
      string(APPEND failures "the host's network log does not show the save before the travel\n")
    endif()
  endif()
  # The journey's waits: the client says it is ready once the party is there, the host waits
  # for it and then completes the journey on both.
  if(role STREQUAL "host")
    set(waits "Waiting for client area transition (map) signal(s)..." "Area transition (map) complete (host)")
  else()
    set(waits "Client ready for area transition (map)" "Area transition (map) complete (client)")
  endif()
  # Both before the travel's end: the log up to it (none where it is missing).
  set(before_arrival "")
  if(NOT arrived EQUAL -1)
    string(SUBSTRING "${network}" 0 ${arrived} before_arrival)
  endif()
  e2e_log_in_order("${before_arrival}" "the ${role}'s network log" "the journey" ${waits})
endforeach()
# The save (save.lua): the host saved the game of both players as a multiplayer save, loaded it
# again and found both characters back in their slots in the barrow.
if(NOT EXISTS "${host_writable}/mpsave/000000042-Together")
  string(APPEND failures "the host's save of the two players is not in its multiplayer saves\n")
endif()
if(NOT host_output MATCHES "together save host: loaded slot 0 Hall Fighter in AREA47, slot 1 Hall Mage in AREA47")
  string(APPEND failures "the host's loaded save does not hold both characters in their slots\n")
endif()
# The shop (shop.lua): the client's mage bought a potion; both games show it on the mage and the
# same gold left, and the host's shop holds one potion fewer.
foreach(role host client)
  printed_lines(${role} shop "(mage|party) [^\n]*" ${role}_shop shop_count)
  if(NOT shop_count EQUAL 2)
    string(APPEND failures "the ${role} printed ${shop_count} lines of the shop step, not 2\n")
  elseif(NOT ${role}_shop MATCHES "mage items [^;]*=POTHEAL")
    string(APPEND failures "the ${role} does not show the bought potion on the mage: ${${role}_shop}\n")
  endif()
endforeach()
same_on_both(shop "see the purchase differently")
if(NOT host_output MATCHES "shop host: the shop holds [0-9]+ potions after the client's purchase")
  string(APPEND failures "the host's shop does not show the client's purchase in its stock\n")
endif()
# The barrow (barrow.lua): after each step both games printed the same line: the gate the client
# unlocked open, the mage's fireball and bolt heard and the target hurt by both (60 hit points
# less 12 and 8), the lantern's chest open and empty with the lantern on the mage, the chapter
# screen read on both and closed with the new game's chapter variable advanced to 1 on both, the
# fighter and the mage ready to advance a level; the host's done on the chapter screen waited for
# the client.
set(barrow_wanted
  "gate open true locked false"
  "spells heard FBWHOOSH=true,FBBOOM=true,BOLTHISS=true target hit points 40"
  "chest locked false items 0 lantern on the mage true"
  "chapter screen closed read true chapter 1"
  "level-up fighter 1 mage 1")
foreach(role host client)
  printed_lines(${role} barrow "(gate|spells|chest|chapter screen|level-up) [^\n]*" ${role}_barrow barrow_count)
  list(LENGTH barrow_wanted wanted_count)
  if(NOT barrow_count EQUAL wanted_count)
    string(APPEND failures "the ${role} printed ${barrow_count} lines of the barrow steps, not ${wanted_count}\n")
    continue()
  endif()
  foreach(index RANGE 4)
    list(GET ${role}_barrow ${index} line)
    list(GET barrow_wanted ${index} wanted)
    if(NOT line MATCHES "^${wanted}$")
      string(APPEND failures "the ${role}'s barrow step printed \"${line}\", not \"${wanted}\"\n")
    endif()
  endforeach()
  if(${role}_barrow MATCHES "target hit points 60")
    string(APPEND failures "the ${role} shows the target unhurt by the mage's spells\n")
  endif()
endforeach()
same_on_both(barrow "show the barrow's steps differently")
if(NOT host_output MATCHES "barrow host: the chapter screen waited [0-9]+ frames for the client")
  string(APPEND failures "the host's chapter screen did not wait for the client\n")
endif()
