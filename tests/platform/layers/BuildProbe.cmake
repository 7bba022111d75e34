# Builds one probe target and checks the compiler's answer: EXPECT is "builds", or "refuses" when the
# build must fail because HEADER is not found.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "builds")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${TARGET} should build:\n${output}")
    endif()
elseif(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} built, though ${HEADER} lies outside its layer")
elseif(NOT output MATCHES "${HEADER}: No such file|${HEADER}' file not found|Cannot open include file: '${HEADER}'")
    message(FATAL_ERROR "${TARGET} failed for another reason than ${HEADER}:\n${output}")
endif()
