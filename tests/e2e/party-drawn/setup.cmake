# Included by RunCase.cmake before the party-drawn case runs.
# The dice fall the same way on every run: the abilities rolled, the villagers' walks.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20260105)
