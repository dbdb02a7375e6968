# Included by RunCase.cmake before the first fight runs: check.cmake starts the game once for each
# seed, so that the fight is played on many dice, not on one.
set(case_runs_itself TRUE)
