# Included by RunCase.cmake after the images case has run: the screenshots it asked for are the
# first ones of the fresh user folder, "ScrnShot/Korvn000.png", a PNG of the whole 1024 x 768
# window (its pixels are compressed beyond CMake's reach), and "ScrnShot/Korvn000.bmp", whose
# pixels are read back below.
set(screenshot "${writable}/ScrnShot/Korvn000.png")
if(NOT EXISTS ${screenshot})
  file(GLOB shots "${writable}/ScrnShot/*")
  string(APPEND failures "no screenshot at ${screenshot} (ScrnShot holds: ${shots})\n")
else()
  file(SIZE ${screenshot} size)
  # Signature, IHDR length and type, then width and height, big-endian.
  file(READ ${screenshot} head LIMIT 24 HEX)
  if(size LESS 100 OR NOT head MATCHES "^89504e470d0a1a0a0000000d49484452")
    string(APPEND failures "the screenshot is no PNG (${size} bytes, begins ${head})\n")
  elseif(NOT head MATCHES "0000040000000300$")
    string(APPEND failures "the screenshot is not 1024 x 768 (header ${head})\n")
  endif()
endif()

# The bitmap screenshot: 24-bit rows of 1024 * 3 bytes after a 54-byte header, bottom row
# first, each pixel blue, green, red. Its pixels are the ones the case checked in the game.
set(bitmap "${writable}/ScrnShot/Korvn000.bmp")
function(expect_bitmap_pixel what x y rgb)
  math(EXPR offset "54 + (767 - ${y}) * 3072 + ${x} * 3")
  file(READ ${bitmap} bgr OFFSET ${offset} LIMIT 3 HEX)
  string(SUBSTRING ${rgb} 0 2 r)
  string(SUBSTRING ${rgb} 2 2 g)
  string(SUBSTRING ${rgb} 4 2 b)
  if(NOT bgr STREQUAL "${b}${g}${r}")
    set(failures "${failures}the bitmap screenshot's ${what} at ${x}, ${y} is ${bgr} (blue, green, red), not ${b}${g}${r}\n"
        PARENT_SCOPE)
  endif()
endfunction()
if(NOT EXISTS ${bitmap})
  file(GLOB shots "${writable}/ScrnShot/*")
  string(APPEND failures "no bitmap screenshot at ${bitmap} (ScrnShot holds: ${shots})\n")
else()
  file(SIZE ${bitmap} size)
  file(READ ${bitmap} head LIMIT 2 HEX)
  if(NOT head STREQUAL "424d" OR NOT size EQUAL 2359350)
    string(APPEND failures "the bitmap screenshot is not a 1024 x 768 24-bit bitmap (${size} bytes)\n")
  else()
    # Positions and colours as in cucumber.lua (BAM at 200, 300; MOS at 400, 300).
    expect_bitmap_pixel("BAM red bar" 205 303 "c03020")
    expect_bitmap_pixel("BAM blue bar" 205 312 "2040d0")
    expect_bitmap_pixel("BAM transparent column" 214 304 "000000")
    expect_bitmap_pixel("MOS yellow half" 407 308 "e0c040")
    expect_bitmap_pixel("MOS purple half" 424 308 "8030a0")
    expect_bitmap_pixel("background" 700 600 "000000")
  endif()
endif()
