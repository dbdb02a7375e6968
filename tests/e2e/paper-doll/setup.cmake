# Included by RunCase.cmake before the paper-doll case runs: without the fog the whole proving
# ground shows.
list(APPEND case_arguments --set "Game Options" "Enable Fog" 0)
