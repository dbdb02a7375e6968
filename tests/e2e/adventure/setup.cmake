# Included by RunCase.cmake before the adventure case runs, which plays thousands of frames of
# three full-window areas.
# The view is held to the area, without the black space past its edges, so that each area's
# screenshot shows its ground.
list(APPEND case_arguments --set "Graphics" "Show Black Space" 0)
# The music at 50 percent, as the options' slider sets it, for the music volume step.
list(APPEND case_arguments --set "Program Options" "Volume Music" 50)
# The dice fall the same way on every run: which wanderers follow the party from one area to the
# next, and so who stands and lies where when a fight begins, come from them.
list(APPEND case_arguments --set "Program Options" "Random Seed" 20261229)
# The walk begins on the start screen's opening movie.
set(case_disable_movies FALSE)
