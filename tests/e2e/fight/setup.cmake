# Included by RunCase.cmake before the fight runs: the breakdowns of the rolls shown in the
# message log ("Extra Combat Info").
list(APPEND case_arguments --set "Game Options" "Extra Combat Info" 1)
# The dice fall the same way on every run.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261229)
