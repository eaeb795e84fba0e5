# nivra_embed_xrc(TARGET FUNCTION name NAMESPACE ns FILE path.xrc)
#
# Compiles an XRC file into TARGET: a generated source defines
# `bool ns::name()`, which loads the resources once (declare it in a header
# of your own). The build reconfigures when the XRC file changes.
function(nivra_embed_xrc target)
  cmake_parse_arguments(A "" "FUNCTION;NAMESPACE;FILE" "" ${ARGN})
  get_filename_component(xrc ${A_FILE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(XRC_NAME ${xrc} NAME)
  file(READ ${xrc} XRC_TEXT)
  set(XRC_FUNCTION ${A_FUNCTION})
  set(XRC_NAMESPACE ${A_NAMESPACE})
  set(out ${PROJECT_BINARY_DIR}/generated/xrc/${A_FUNCTION}_wx.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/xrc_resource_wx.cpp.in ${out} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${xrc})
  target_sources(${target} PRIVATE ${out})
endfunction()
