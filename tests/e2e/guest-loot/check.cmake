# After both games ended: the checks of the two players' road (TwoPlayersCheck.cmake), and the
# village as both games had it once the party came home (PairCreatures.cmake). (RunPair.cmake then
# finds no refusal in either game's logs.)
include(${CASE_DIR}/../TwoPlayersCheck.cmake)
include(${CASE_DIR}/../PairCreatures.cmake)
pair_creatures_agree(looted)
pair_creatures_agree(home)
