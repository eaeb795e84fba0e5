# The windows of the editor's shell (included by app.cmake).
if(NOT NIVRA_GUI)
  return()
endif()

file(READ ${NIVRA_SHELL_DIR}/resources/nivra.xrc NIVRA_SHELL_XRC)
configure_file(${NIVRA_SHELL_DIR}/resources_wx.cpp.in
  ${NIVRA_GENERATED_DIR}/shell/resources_wx.cpp @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${NIVRA_SHELL_DIR}/resources/nivra.xrc)

nivra_gui_library(nivra_shell_wx SOURCES
  ${NIVRA_SHELL_DIR}/about_dialog_wx.cpp
  ${NIVRA_SHELL_DIR}/doc_manager_wx.cpp
  ${NIVRA_SHELL_DIR}/doc_template_wx.cpp
  ${NIVRA_SHELL_DIR}/mdi_child_wx.cpp
  ${NIVRA_SHELL_DIR}/mdi_frame_wx.cpp
  ${NIVRA_SHELL_DIR}/nivra_app_wx.cpp
  ${NIVRA_SHELL_DIR}/nivra_document_wx.cpp
  ${NIVRA_SHELL_DIR}/printing_wx.cpp
  ${NIVRA_SHELL_DIR}/resize_dialog_wx.cpp
  ${NIVRA_SHELL_DIR}/rich_edit_view_wx.cpp
  ${NIVRA_SHELL_DIR}/utility_dialogs_wx.cpp
  ${NIVRA_SHELL_DIR}/vop_doc_ui_wx.cpp
  ${NIVRA_SHELL_DIR}/window_utils_wx.cpp
  ${NIVRA_GENERATED_DIR}/shell/resources_wx.cpp
  DEPS nivra_shell_core nivra_richtext nivra_platform_wx)
target_include_directories(nivra_shell_wx PUBLIC ${NIVRA_GENERATED_DIR})

nivra_test(shell_wxtests GUI OWN_MAIN SOURCES
  ${NIVRA_SHELL_DIR}/shell_wxtest.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/wx_test_main.cpp
  DEPS nivra_shell_wx)
