# Included by RunCase.cmake before the ambient case runs: east facings are drawn from the west
# files mirrored, the gore level is 0 (so the child cannot be killed), and without the fog the
# whole proving ground shows.
list(APPEND case_arguments --set "Program Options" "Sprite Mirror" 1 --set "Game Options" "Memory Access" 1
  --set "Game Options" "Memory Level" 0 --set "Game Options" "Enable Fog" 0)
