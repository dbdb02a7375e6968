# Runs mksample on a copy of the sample with one more area description, given as AREA_TEXT
# (areas/EXTRA.are.txt): with EXPECT_FAILURE set, mksample must stop with EXPECT_MESSAGE and
# write nothing; otherwise the key file must list the area and its layout's search map
# ("EXTRASR"). Arguments: MKSAMPLE, SAMPLE, WORK, AREA_TEXT, EXPECT_FAILURE, EXPECT_MESSAGE.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SAMPLE}/" DESTINATION "${WORK}/source")
file(WRITE "${WORK}/source/areas/EXTRA.are.txt" "${AREA_TEXT}")
execute_process(COMMAND "${MKSAMPLE}" "${WORK}/source" "${WORK}/install" RESULT_VARIABLE result
                ERROR_VARIABLE errors OUTPUT_QUIET)
if(EXPECT_FAILURE)
  if(result EQUAL 0)
    message(FATAL_ERROR "mksample accepted a bad area description")
  endif()
  string(FIND "${errors}" "${EXPECT_MESSAGE}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "mksample did not report \"${EXPECT_MESSAGE}\": ${errors}")
  endif()
  if(EXISTS "${WORK}/install/quorin.key")
    message(FATAL_ERROR "mksample wrote an installation from a bad area description")
  endif()
else()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "mksample refused a good area description: ${errors}")
  endif()
  file(READ "${WORK}/install/quorin.key" key HEX)
  # "EXTRASR" in hexadecimal: the layout's search map is listed.
  string(FIND "${key}" "45585452415352" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the search map EXTRASR is not in the key file")
  endif()
endif()
file(REMOVE_RECURSE "${WORK}")
