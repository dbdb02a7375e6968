# Included by RunCase.cmake before the death by hand runs: check.cmake starts the game once for
# each seed of its list, so that the death and the load are played on several dice, not on one.
set(case_runs_itself TRUE)
