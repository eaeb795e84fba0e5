# Image decoders and the data stream: core code, no window library.
find_package(JPEG REQUIRED)

nivra_core_library(nivra_imagecodec
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/image_dib.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/palette.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/in_buffer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/image_decoder.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/bmp_decoder.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/gif_decoder.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/jpeg_glue.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/jpeg_decoder.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/rgb_convert.cpp
  DEPS nivra_platform JPEG::JPEG)

nivra_test(imagecodec_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/image_dib_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/palette_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/in_buffer_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/bmp_decoder_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/gif_decoder_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/jpeg_decoder_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/rgb_convert_test.cpp
  DEPS nivra_imagecodec)

foreach(kind bmp_decoder gif_decoder jpeg_decoder in_buffer)
  nivra_fuzzer(${kind}_fuzz
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${kind}_fuzz.cpp
    DEPS nivra_imagecodec
    SEEDS ${PROJECT_SOURCE_DIR}/tests/images/fuzz_seeds)
endforeach()
