# Included by RunCase.cmake before the equip case runs: only the effect texts shown in the
# message log ("Effect Text Level" bit 8), none of the other feedback.
list(APPEND case_arguments --set "Game Options" "Effect Text Level" 8)
