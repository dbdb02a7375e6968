# Included by RunCase.cmake: the window of a wide, low screen, far from the menus' 1024 x 768.
list(APPEND case_arguments --set Window w 1200 --set Window h 500)
