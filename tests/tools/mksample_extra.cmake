# Runs mksample on a copy of the sample with one more source file, EXTRA_TEXT written to
# EXTRA_FILE (a path within the sample, such as areas/EXTRA.are.txt): with EXPECT_FAILURE set,
# mksample must stop with EXPECT_MESSAGE and write nothing; otherwise the key file must list the
# resource LISTED that the file gives. KIND names the file and LISTED_KIND the resource in the
# messages. Arguments: MKSAMPLE, SAMPLE, WORK, EXTRA_FILE, EXTRA_TEXT, KIND, LISTED,
# LISTED_KIND, EXPECT_FAILURE, EXPECT_MESSAGE.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SAMPLE}/" DESTINATION "${WORK}/source")
file(WRITE "${WORK}/source/${EXTRA_FILE}" "${EXTRA_TEXT}")
execute_process(COMMAND "${MKSAMPLE}" "${WORK}/source" "${WORK}/install" RESULT_VARIABLE result
                ERROR_VARIABLE errors OUTPUT_QUIET)
if(EXPECT_FAILURE)
  if(result EQUAL 0)
    message(FATAL_ERROR "mksample accepted a bad ${KIND}")
  endif()
  string(FIND "${errors}" "${EXPECT_MESSAGE}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "mksample did not report \"${EXPECT_MESSAGE}\": ${errors}")
  endif()
  if(EXISTS "${WORK}/install/quorin.key")
    message(FATAL_ERROR "mksample wrote an installation from a bad ${KIND}")
  endif()
else()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "mksample refused a good ${KIND}: ${errors}")
  endif()
  file(READ "${WORK}/install/quorin.key" key HEX)
  # The key file holds resource names as plain bytes.
  string(HEX "${LISTED}" listed)
  string(FIND "${key}" "${listed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the ${LISTED_KIND} ${LISTED} is not in the key file")
  endif()
endif()
file(REMOVE_RECURSE "${WORK}")
