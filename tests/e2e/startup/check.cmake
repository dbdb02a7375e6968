# Included by RunCase.cmake after the start-up case has run: the sample installation has every
# file the game reads at start-up, so nothing it looks for is missing.
string(FIND "${output}" "Failed to load file" at)
if(NOT at EQUAL -1)
  string(REGEX MATCH "[^\n]*Failed to load file[^\n]*" line "${output}")
  string(APPEND failures "the game could not load a file of the sample: ${line}\n")
endif()
