# The editor's application shell: its rules and settings as core code (no
# window library, tested with the core tests), then the windows (only with
# NIVRA_GUI).
set(NIVRA_SHELL_DIR ${CMAKE_CURRENT_LIST_DIR})

nivra_core_library(nivra_shell_core SOURCES
  ${NIVRA_SHELL_DIR}/app_settings.cpp
  ${NIVRA_SHELL_DIR}/app_texts.cpp
  ${NIVRA_SHELL_DIR}/command_line.cpp
  ${NIVRA_SHELL_DIR}/data_set_core.cpp
  ${NIVRA_SHELL_DIR}/diag_out_win.cpp
  ${NIVRA_SHELL_DIR}/doc_rules.cpp
  ${NIVRA_SHELL_DIR}/error_guard.cpp
  ${NIVRA_SHELL_DIR}/file_assoc.cpp
  ${NIVRA_SHELL_DIR}/main_menu.cpp
  ${NIVRA_SHELL_DIR}/print_layout.cpp
  ${NIVRA_SHELL_DIR}/recent_files.cpp
  ${NIVRA_SHELL_DIR}/resize_layout.cpp
  ${NIVRA_SHELL_DIR}/template_table.cpp
  ${NIVRA_SHELL_DIR}/vop_data_set_core.cpp
  DEPS nivra_store nivra_platform)

nivra_test(shell_core_tests SOURCES
  ${NIVRA_SHELL_DIR}/app_settings_test.cpp
  ${NIVRA_SHELL_DIR}/command_line_test.cpp
  ${NIVRA_SHELL_DIR}/doc_rules_test.cpp
  ${NIVRA_SHELL_DIR}/error_guard_test.cpp
  ${NIVRA_SHELL_DIR}/file_assoc_test.cpp
  ${NIVRA_SHELL_DIR}/main_menu_test.cpp
  ${NIVRA_SHELL_DIR}/print_layout_test.cpp
  ${NIVRA_SHELL_DIR}/resize_layout_test.cpp
  ${NIVRA_SHELL_DIR}/template_table_test.cpp
  DEPS nivra_shell_core)

# The program's version for the About dialog, from the project's version.
set(NIVRA_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${NIVRA_SHELL_DIR}/nivra_version.h.in ${NIVRA_GENERATED_DIR}/shell/nivra_version.h @ONLY)

if(EXISTS ${NIVRA_SHELL_DIR}/app_wx.cmake)
  include(${NIVRA_SHELL_DIR}/app_wx.cmake)
endif()
