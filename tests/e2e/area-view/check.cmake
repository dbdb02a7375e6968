# Included by RunCase.cmake after the area-view case has run: the screenshot it asked for is the
# first one of the fresh user folder, a PNG of the whole 1024 x 768 window.
set(screenshot "${writable}/ScrnShot/Korvn000.png")
if(NOT EXISTS ${screenshot})
  file(GLOB shots "${writable}/ScrnShot/*")
  string(APPEND failures "no screenshot at ${screenshot} (ScrnShot holds: ${shots})\n")
else()
  file(READ ${screenshot} head LIMIT 24 HEX)
  if(NOT head MATCHES "^89504e470d0a1a0a0000000d494844520000040000000300$")
    string(APPEND failures "the screenshot is no 1024 x 768 PNG (begins ${head})\n")
  endif()
endif()
