# What the fuzzers are made of; the test suite's replay of their inputs uses the same target sources.
set(VECTRIS_FUZZ_TARGETS fuzz_request_address fuzz_body_to_text fuzz_taxpayer_extraction fuzz_json_answer
    fuzz_ca_issuers fuzz_list_reader fuzz_partner_reader fuzz_barred_supplier_reader fuzz_licence_reader
    fuzz_journal_day)

set(VECTRIS_FUZZ_TARGET_SOURCES
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/FuzzTargets.h
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/RequestAddressTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/BodyToTextTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/TaxpayerExtractionTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/JsonAnswerTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/CaIssuersTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/ListReaderTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/PartnerReaderTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/BarredSupplierReaderTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/LicenceReaderTarget.cpp
    ${VECTRIS_SOURCE_DIR}/fuzz/targets/JournalDayTarget.cpp)

# The program's parts that the targets drive; the platform's come from its libraries. The registers'
# vocabulary whole, since a partner's answers are read through most of it.
# Not the build-time settings and what only runs calls, which no reader needs.
file(GLOB vectris_fuzz_registers_sources ${VECTRIS_SOURCE_DIR}/registers/*.cpp)
list(FILTER vectris_fuzz_registers_sources EXCLUDE REGEX "/(Settings|SettingsFile|ProgramFiles|RegisterService|RegisterCalls|BarredSupplierDownload)\\.cpp$")
set(VECTRIS_FUZZ_PROGRAM_SOURCES
    ${VECTRIS_SOURCE_DIR}/taxpayer/NumberCleanUp.cpp
    ${vectris_fuzz_registers_sources}
    ${VECTRIS_SOURCE_DIR}/search/ResultListLayout.cpp
    ${VECTRIS_SOURCE_DIR}/search/TAdapterJSONValue.cpp
    ${VECTRIS_SOURCE_DIR}/lists/FileFailure.cpp
    ${VECTRIS_SOURCE_DIR}/lists/ListColumns.cpp
    ${VECTRIS_SOURCE_DIR}/lists/ListReader.cpp
    ${VECTRIS_SOURCE_DIR}/lists/NumberFinder.cpp
    ${VECTRIS_SOURCE_DIR}/lists/OdsListSheet.cpp
    ${VECTRIS_SOURCE_DIR}/lists/XlsxListSheet.cpp)
