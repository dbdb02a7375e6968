# Included by RunCase.cmake after the menu editor case has run: the menu text in the user's
# override folder holds the dragged button's new numbers and nothing else changed; the first run
# said it dragged and reloaded; then a second run of the game starts with the moved button.
set(menu_text ${writable}/override/UI.menu)
file(READ ${CASE_DIR}/../../../sample/resources/UI.menu original)
if(NOT EXISTS ${menu_text})
  string(APPEND failures "no menu text in ${menu_text}\n")
else()
  file(READ ${menu_text} saved)
  string(REPLACE "area 382 360 260 44" "area 442 390 260 44" expected "${original}")
  if(NOT saved STREQUAL expected)
    string(APPEND failures "the saved menu text is not the sample's with the button's new numbers:\n${saved}\n")
  endif()
endif()
if(NOT output MATCHES "LPRINT: e2e: passed[^\n]*first run")
  string(APPEND failures "the first run did not drag the button\n")
endif()
e2e_log_free_of("${output}" "" "Invalid token in menu" "Menu attribute does not compile" "Error loading menu"
  "uiSaveMenus")

e2e_run_again(second "second run" "start with the moved button")
