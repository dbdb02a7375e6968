# Included by RunCase.cmake: the newcomer's dice fall the same way on every run (the class the
# seed names, 20270105 a mage).
list(APPEND case_arguments --set "Program Options" "Random Seed" 20270105)
