# Included by RunCase.cmake before the circles case runs: every creature shows its circle ("GUI
# Feedback Level" 6) and health bars show in a fight ("Combat UI" 1).
list(APPEND case_arguments --set "Game Options" "GUI Feedback Level" 6)
list(APPEND case_arguments --set "Game Options" "Combat UI" 1)
