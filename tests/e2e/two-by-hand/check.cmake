# After both games ended: the checks of the two players' road (TwoPlayersCheck.cmake), with the
# session password that no log of either game may hold.
file(READ ${CASE_DIR}/secret.lua secret)
string(REGEX MATCH "SESSION_PASSWORD = '([^']+)'" _ "${secret}")
set(secrets "${CMAKE_MATCH_1}")
include(${CASE_DIR}/../TwoPlayersCheck.cmake)
