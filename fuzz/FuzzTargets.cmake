# What the fuzzers are made of; the test suite's replay of their inputs uses the same target sources.
set(VECTRIS_FUZZ_TARGETS fuzz_request_address fuzz_body_to_text fuzz_taxpayer_extraction fuzz_json_answer)

set(VECTRIS_FUZZ_TARGET_SOURCES
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/FuzzTargets.h
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/RequestAddressTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/BodyToTextTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/TaxpayerExtractionTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/JsonAnswerTarget.cpp)

# The program's parts that the targets drive, with what they need.
set(VECTRIS_FUZZ_PROGRAM_SOURCES
    ${VECTRIS_SOURCE_DIR}/requests/RequestAddress.cpp
    ${VECTRIS_SOURCE_DIR}/taxpayer/NumberCleanUp.cpp
    ${VECTRIS_SOURCE_DIR}/taxpayer/TaxpayerExtraction.cpp
    ${VECTRIS_SOURCE_DIR}/platform/BodyDecoder.cpp
    ${VECTRIS_SOURCE_DIR}/platform/BodyText.cpp
    ${VECTRIS_SOURCE_DIR}/platform/Utf8Text.cpp
    ${VECTRIS_SOURCE_DIR}/platform/Json.cpp
    ${VECTRIS_SOURCE_DIR}/platform/JsonDepth.cpp
    ${VECTRIS_SOURCE_DIR}/platform/JsonFieldText.cpp
    ${VECTRIS_SOURCE_DIR}/platform/RestResponse.cpp
    ${VECTRIS_SOURCE_DIR}/platform/MemTable.cpp
    ${VECTRIS_SOURCE_DIR}/platform/TextArena.cpp
    ${VECTRIS_SOURCE_DIR}/platform/RestResponseDataSetAdapter.cpp
    ${VECTRIS_SOURCE_DIR}/platform/RestResponseDataSetAdapter.h
    ${VECTRIS_SOURCE_DIR}/platform/ListItemLayout.cpp
    ${VECTRIS_SOURCE_DIR}/search/ResultListLayout.cpp
    ${VECTRIS_SOURCE_DIR}/search/TAdapterJSONValue.cpp)
