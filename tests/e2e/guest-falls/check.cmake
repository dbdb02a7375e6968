# After both games ended: the checks of the two players' road (TwoPlayersCheck.cmake), the woods as
# both games had them once bob's Bram had fallen, and the village both showed once the party came
# home (PairCreatures.cmake). (RunPair.cmake then finds no refusal in either game's logs.)
include(${CASE_DIR}/../TwoPlayersCheck.cmake)
include(${CASE_DIR}/../PairCreatures.cmake)
pair_creatures_agree(fallen)
pair_creatures_agree(home)
pair_creatures_agree(back)
