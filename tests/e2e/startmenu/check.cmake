# Included by RunCase.cmake after the start menu case has run: the toggle and the slider step
# the case clicked are in the options file the game saved on its way out, the screenshot it
# asked for was written, and the game ended through the quit menu without a complaint about
# the menus.
if(EXISTS ${options_file})
  file(READ ${options_file} saved)
  if(NOT saved MATCHES "SetPrivateProfileString\\(\"Game Options\", \"Hotkeys On Tooltips\", \"0\"\\)")
    string(APPEND failures "the toggle clicked off is not in the options file\n")
  endif()
  # Slider step 2 of the tooltip delay is a delay of 5 frames.
  if(NOT saved MATCHES "SetPrivateProfileString\\(\"Program Options\", \"Tooltips\", \"5\"\\)")
    string(APPEND failures "the tooltip delay of the slider step clicked is not in the options file\n")
  endif()
endif()
set(screenshot "${writable}/ScrnShot/Korvn000.png")
if(NOT EXISTS ${screenshot})
  string(APPEND failures "no screenshot at ${screenshot}\n")
endif()
e2e_log_free_of("${output}" "" "Invalid token in menu" "Menu attribute does not compile" "Error loading menu"
  "with inline lua" "ATTEMPT TO PUSH" "stack traceback")
