# After both games ended: the checks of the two players' road (TwoPlayersCheck.cmake, with the
# password of secret.lua that no log may hold), the host's quick save taken, both games in the
# loaded game's lobby, and the loaded woods' creatures alike on both by their pairs
# (CreaturesAlike.cmake). (RunPair.cmake then finds no refusal in either game's logs.)
include(${CASE_DIR}/../TwoPlayersCheck.cmake)
include(${CASE_DIR}/../CreaturesAlike.cmake)
e2e_log_holds("${host_output}" "the host's log" "quick-saved" "in the party lobby of the loaded game (host)")
e2e_log_holds("${client_output}" "the client's log" "in the party lobby of the loaded game (client)")
e2e_creatures_alike("woods creatures")
