# Included by RunCase.cmake: the newcomer's dice fall the same way on every run (the class the
# seed names, 20270104 a fighter).
list(APPEND case_arguments --set "Program Options" "Random Seed" 20270104)
