# Included by RunCase.cmake after the area case has run: the saved game's area archive holds the
# sample area, and the only area that failed to load is the one the case named without a file.
set(archive "${writable}/save/e2earea/KORVAN.SAV")
if(NOT EXISTS ${archive})
  string(APPEND failures "no area archive was written at ${archive}\n")
else()
  # "SAV V1.0" in hexadecimal.
  file(READ ${archive} signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "5341562056312e30")
    string(APPEND failures "the area archive begins with the bytes ${signature}, not SAV V1.0\n")
  endif()
  # Member names are stored as they are; "AREA01.are" in hexadecimal.
  file(READ ${archive} bytes HEX)
  string(FIND "${bytes}" "4152454130312e617265" member)
  if(member EQUAL -1)
    string(APPEND failures "the area archive does not hold AREA01.are\n")
  endif()
endif()
string(REGEX MATCHALL "Area [A-Z0-9_]+ not loaded[^\n]*" refusals "${output}")
if(NOT refusals STREQUAL "Area NOAREA not loaded: there is no such area")
  string(APPEND failures "unexpected area load messages: ${refusals}\n")
endif()
