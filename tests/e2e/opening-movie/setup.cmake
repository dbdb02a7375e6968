# Included by RunCase.cmake before the opening-movie case runs: the case watches the movie a fresh
# start plays.
set(case_disable_movies FALSE)
