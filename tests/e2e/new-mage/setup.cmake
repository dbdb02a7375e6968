# Included by RunCase.cmake before the new-mage case runs: the new game opens the character generation screen.
list(APPEND case_arguments --set "Program Options" "New Game Creates Character" 1)
# The dice fall the same way on every run.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261230)
