# Included by RunCase.cmake before the wolf case runs: creatures are drawn with their outlines,
# and without the fog the whole proving ground shows.
list(APPEND case_arguments --set "Graphics" "Use Sprite Outlines" 1 --set "Game Options" "Enable Fog" 0)
