# Builds one layer probe; VERDICT "rejects" wants the include of HEADER
# refused as not found, "accepts" wants the probe to compile.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REPLACE "." "\\." header_pattern "${HEADER}")
if(VERDICT STREQUAL "rejects")
  if(status EQUAL 0)
    message(FATAL_ERROR "${TARGET}: the include of ${HEADER} compiled; the floors are not kept apart")
  endif()
  if(NOT output MATCHES "${header_pattern}'?:? (No such file or directory|file not found)")
    message(FATAL_ERROR "${TARGET} failed for another reason than the hidden ${HEADER}:\n${output}")
  endif()
elseif(NOT status EQUAL 0)
  message(FATAL_ERROR "${TARGET}: the include of ${HEADER} from below failed:\n${output}")
endif()
