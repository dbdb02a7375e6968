# Included by RunCase.cmake after the adventure case has run: the case asked for a screenshot in each
# of the village, the village with the world's action bar, the woods and the barrow, the first four
# of the fresh user folder, each a PNG of the whole 1024 x 768 window.
foreach(index 000 001 002 003)
  set(screenshot "${writable}/ScrnShot/Korvn${index}.png")
  if(NOT EXISTS ${screenshot})
    file(GLOB shots "${writable}/ScrnShot/*")
    string(APPEND failures "no screenshot at ${screenshot} (ScrnShot holds: ${shots})\n")
  else()
    file(READ ${screenshot} head LIMIT 24 HEX)
    if(NOT head MATCHES "^89504e470d0a1a0a0000000d494844520000040000000300$")
      string(APPEND failures "the screenshot ${screenshot} is no 1024 x 768 PNG (begins ${head})\n")
    endif()
  endif()
endforeach()
# The hero exported at the end of the walk.
if(NOT EXISTS "${writable}/characters/ARDAN.chr")
  file(GLOB characters "${writable}/characters/*")
  string(APPEND failures "no exported character at ${writable}/characters/ARDAN.chr (it holds: ${characters})\n")
endif()
