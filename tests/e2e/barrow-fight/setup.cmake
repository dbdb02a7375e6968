# Included by RunCase.cmake before the barrow's fights run: check.cmake starts the game once for
# each seed, so that the fights are played on many dice, not on one.
set(case_runs_itself TRUE)
