# Included by RunCase.cmake after the first run, which switched "Show Black Space" off on the
# options screen: the options file the game wrote on its way out keeps the player's choice.
set(options_file "${writable}/Korvan.lua")
file(READ ${options_file} first_options)
if(NOT first_options MATCHES "SetPrivateProfileString\\(\"Graphics\", \"Show Black Space\", \"0\"\\)")
  string(APPEND failures "the first run's choice (off) is not in the options file:\n${first_options}\n")
endif()
# The game runs again in the same user folder: it starts with the setting off, and the switch
# turns it on again, which the next options file keeps.
e2e_run_again(on "black space on" "switch black space on" --set "Black Space" Part on)
file(READ ${options_file} second_options)
if(NOT second_options MATCHES "SetPrivateProfileString\\(\"Graphics\", \"Show Black Space\", \"1\"\\)")
  string(APPEND failures "the second run's choice (on) is not in the options file:\n${second_options}\n")
endif()
