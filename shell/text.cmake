# Text, encoding and file-name helpers of the stored texts: core code, no
# window library.
set(NIVRA_TEXTUTIL_DIR ${CMAKE_CURRENT_SOURCE_DIR})
nivra_core_library(nivra_textutil
  SOURCES ${NIVRA_TEXTUTIL_DIR}/text_util.cpp ${NIVRA_TEXTUTIL_DIR}/file_util.cpp
  DEPS nivra_platform)
nivra_test(textutil_tests
  SOURCES ${NIVRA_TEXTUTIL_DIR}/text_util_test.cpp ${NIVRA_TEXTUTIL_DIR}/file_util_test.cpp
  DEPS nivra_textutil)
nivra_fuzzer(rtf_text_fuzz SOURCES ${NIVRA_TEXTUTIL_DIR}/rtf_text_fuzz.cpp DEPS nivra_textutil)
