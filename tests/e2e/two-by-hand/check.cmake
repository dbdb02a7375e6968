# After both games ended: the checks of the two players' road (TwoPlayersCheck.cmake), with the
# session password of secret.lua that no log of either game may hold.
include(${CASE_DIR}/../TwoPlayersCheck.cmake)
