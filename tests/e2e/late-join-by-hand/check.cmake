# After both games ended: no log holds the session's password (SessionLogs.cmake), Cole stood in the
# village on both machines, and the village's creatures as both printed them are alike by their
# pairs (CreaturesAlike.cmake), Cole among them under bob's player id. (RunPair.cmake then finds no
# refusal in either game's logs.)
include(${CASE_DIR}/../SessionLogs.cmake)
include(${CASE_DIR}/../CreaturesAlike.cmake)
foreach(role host client)
  if(NOT ${role}_output MATCHES "Cole stands in the village at -?[0-9]+,-?[0-9]+ as ([0-9]+):")
    string(APPEND failures "the ${role} never had Cole standing in the village\n")
  elseif(CMAKE_MATCH_1 EQUAL 0 OR CMAKE_MATCH_1 EQUAL 1)
    string(APPEND failures "the ${role} has Cole under player ${CMAKE_MATCH_1}, not bob's\n")
  endif()
endforeach()
e2e_creatures_alike("village creatures")
