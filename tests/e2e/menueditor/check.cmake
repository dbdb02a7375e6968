# Included by RunCase.cmake after the menu editor case has run: the menu text in the user's
# override folder holds the dragged button's new numbers and nothing else changed; the first run
# said it dragged and reloaded; then a second run of the game starts with the moved button.
set(menu_text ${writable}/override/UI.menu)
file(READ ${CASE_DIR}/../../../sample/resources/UI.menu original)
if(NOT EXISTS ${menu_text})
  string(APPEND failures "no menu text in ${menu_text}\n")
else()
  file(READ ${menu_text} saved)
  string(REPLACE "area 412 360 200 44" "area 472 390 200 44" expected "${original}")
  if(NOT saved STREQUAL expected)
    string(APPEND failures "the saved menu text is not the sample's with the button's new numbers:\n${saved}\n")
  endif()
endif()
if(NOT output MATCHES "LPRINT: e2e: passed[^\n]*first run")
  string(APPEND failures "the first run did not drag the button\n")
endif()
foreach(complaint "Invalid token in menu" "Menu attribute does not compile" "Error loading menu" "uiSaveMenus")
  string(FIND "${output}" "${complaint}" at)
  if(NOT at EQUAL -1)
    string(APPEND failures "the game logged \"${complaint}\"\n")
  endif()
endforeach()

set(second_log ${RUN_DIR}/game-second.log)
execute_process(
  COMMAND ${game_command}
  WORKING_DIRECTORY ${INSTALL_DIR}
  RESULT_VARIABLE second_status
  OUTPUT_FILE ${second_log}
  ERROR_FILE ${second_log})
file(READ ${second_log} second_output)
message("${second_output}")
if(NOT second_status STREQUAL "0")
  string(APPEND failures "the second run exited with status ${second_status}\n")
endif()
if(second_output MATCHES "LPRINT: e2e: FAILED[^\n]*")
  string(APPEND failures "the second run failed: ${CMAKE_MATCH_0}\n")
elseif(NOT second_output MATCHES "LPRINT: e2e: passed[^\n]*second run")
  string(APPEND failures "the second run never reported that it started with the moved button\n")
endif()
