# Included by RunCase.cmake after the two games of one run. Each game's quick save went into the
# quick-save slot: the saves listed after each were that folder alone, the user folder holds no
# other save, the slot holds the second game's save (its party of two, the fighter made and the
# hero, and its gold) and its backup the first game's (three members), which the second quick save
# replaced.
set(root "${writable}/save")
foreach(index 1 2)
  if(NOT output MATCHES "e2e: game ${index} quick-saved with ([0-9]+) members and ([0-9]+) gold, the saves now: ([^\n]*)")
    string(APPEND failures "game ${index} printed no quick save\n")
    continue()
  endif()
  set(members_${index} "${CMAKE_MATCH_1}")
  set(gold_${index} "${CMAKE_MATCH_2}")
  if(NOT CMAKE_MATCH_3 STREQUAL "Quick-Save")
    string(APPEND failures "game ${index}'s quick save left the saves \"${CMAKE_MATCH_3}\", not the quick-save slot alone\n")
  endif()
endforeach()
if(DEFINED members_1 AND DEFINED members_2 AND members_1 EQUAL members_2)
  string(APPEND failures "both games saved parties of ${members_1}: their saves cannot be told apart\n")
endif()
# The game file's header: the party gold (int32) at 0x18 and the party's count (uint32) at 0x24,
# into <prefix>_gold and <prefix>_members.
function(saved_party file prefix)
  file(READ "${file}" header LIMIT 40 HEX)
  foreach(field "gold;24" "members;36")
    list(GET field 0 name)
    list(GET field 1 offset)
    set(number "")
    foreach(byte 3 2 1 0)
      math(EXPR from "(${offset} + ${byte}) * 2")
      string(SUBSTRING "${header}" ${from} 2 digits)
      string(APPEND number "${digits}")
    endforeach()
    math(EXPR number "0x${number}")
    set(${prefix}_${name} ${number} PARENT_SCOPE)
  endforeach()
endfunction()
# The slot holds the second game's quick save; the save it replaced, the first game's, is kept
# beside it as its backup.
file(GLOB saves RELATIVE "${root}" "${root}/*")
list(REMOVE_ITEM saves "Quick-Save.bak")
if(NOT saves STREQUAL "Quick-Save")
  string(APPEND failures "the user folder's saves are \"${saves}\", not the quick-save slot alone\n")
elseif(DEFINED members_1 AND DEFINED members_2)
  foreach(pair "Quick-Save;2" "Quick-Save.bak;1")
    list(GET pair 0 folder)
    list(GET pair 1 index)
    if(NOT EXISTS "${root}/${folder}/KORVAN.gam")
      string(APPEND failures "${folder} holds no game file\n")
      continue()
    endif()
    saved_party("${root}/${folder}/KORVAN.gam" saved)
    if(NOT saved_members EQUAL members_${index} OR NOT saved_gold EQUAL gold_${index})
      string(APPEND failures "${folder} holds ${saved_members} members and ${saved_gold} gold, not game "
                             "${index}'s ${members_${index}} and ${gold_${index}}\n")
    endif()
  endforeach()
endif()
# The sample's save-name table gives each quick save slots of its own (the engine would log it and
# take the quick-save row alone otherwise).
e2e_log_free_of("${output}" " (the sample's quick-save slots)" "The save-name table gives row")
