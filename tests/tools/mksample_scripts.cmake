# Runs mksample on a copy of the sample with one more script source, given as SCRIPT_TEXT:
# with EXPECT_FAILURE set, mksample must stop with the compiler's message and write nothing;
# otherwise it must build the installation. Arguments: MKSAMPLE, SAMPLE, WORK, SCRIPT_TEXT,
# EXPECT_FAILURE, EXPECT_MESSAGE.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SAMPLE}/" DESTINATION "${WORK}/source")
file(WRITE "${WORK}/source/scripts/EXTRA.baf" "${SCRIPT_TEXT}")
execute_process(COMMAND "${MKSAMPLE}" "${WORK}/source" "${WORK}/install" RESULT_VARIABLE result
                ERROR_VARIABLE errors OUTPUT_QUIET)
if(EXPECT_FAILURE)
  if(result EQUAL 0)
    message(FATAL_ERROR "mksample accepted a script that does not compile")
  endif()
  string(FIND "${errors}" "${EXPECT_MESSAGE}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "mksample did not report \"${EXPECT_MESSAGE}\": ${errors}")
  endif()
  if(EXISTS "${WORK}/install/quorin.key")
    message(FATAL_ERROR "mksample wrote an installation from a bad script")
  endif()
else()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "mksample refused a good script: ${errors}")
  endif()
  file(READ "${WORK}/install/quorin.key" key HEX)
  # "EXTRA" in hexadecimal: the compiled script is listed.
  string(FIND "${key}" "4558545241" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the compiled script EXTRA is not in the key file")
  endif()
endif()
file(REMOVE_RECURSE "${WORK}")
