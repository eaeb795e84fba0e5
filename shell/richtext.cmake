# The rich-text fields: the comment check as core code (tested with the core
# tests), the controls and the note window on the window library.
set(NIVRA_RICHTEXT_DIR ${CMAKE_CURRENT_LIST_DIR})

nivra_core_library(nivra_richtext_core
  SOURCES ${NIVRA_RICHTEXT_DIR}/comment_check.cpp
  DEPS nivra_document)
nivra_test(richtext_core_tests
  SOURCES ${NIVRA_RICHTEXT_DIR}/comment_check_test.cpp
  DEPS nivra_richtext_core)

nivra_gui_library(nivra_richtext
  SOURCES
    ${NIVRA_RICHTEXT_DIR}/rich_edit.cpp
    ${NIVRA_RICHTEXT_DIR}/nivra_rich_edit.cpp
    ${NIVRA_RICHTEXT_DIR}/nivra_validator.cpp
    ${NIVRA_RICHTEXT_DIR}/comment_validator.cpp
    ${NIVRA_RICHTEXT_DIR}/note_window.cpp
  DEPS nivra_richtext_core nivra_platform_wx nivra_platform)
nivra_test(richtext_wxtests GUI OWN_MAIN
  SOURCES
    ${NIVRA_RICHTEXT_DIR}/rich_edit_wxtest.cpp
    ${NIVRA_RICHTEXT_DIR}/nivra_rich_edit_wxtest.cpp
    ${NIVRA_RICHTEXT_DIR}/note_window_wxtest.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/wx_test_main.cpp
  DEPS nivra_richtext)
