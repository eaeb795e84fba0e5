# Helpers shared by every folder's CMakeLists.txt.
#
#   nivra_core_library(NAME SOURCES ... [DEPS ...])   static library, no wx
#   nivra_gui_library(NAME SOURCES ... [DEPS ...])    static library on wx (skipped without NIVRA_GUI)
#   nivra_test(NAME SOURCES ... [DEPS ...] [GUI] [BUS] [MEDIA])  GoogleTest executable, label "core" or
#                                                     "gui"; BUS: each test on a private session bus
#   nivra_fuzzer(NAME SOURCES ... [DEPS ...] [SEEDS dir])  libFuzzer target (only with NIVRA_FUZZ)
#   nivra_tool(NAME SOURCES ... [DEPS ...])           command-line test driver (not installed)
#   nivra_bench(NAME SOURCES ... [DEPS ...])          benchmark executable, run by hand

include(CTest)

set(NIVRA_WARNINGS -Wall -Wextra)

if(NIVRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(NIVRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "NIVRA_FUZZ needs clang (CXX=clang++ CC=clang)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(NIVRA_GUI OFF CACHE BOOL "" FORCE)
  set(NIVRA_TESTS OFF CACHE BOOL "" FORCE)
  set(NIVRA_BENCH OFF CACHE BOOL "" FORCE)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "")
  add_custom_target(fuzzers)
endif()

if(NIVRA_TESTS AND NOT NIVRA_FUZZ)
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
endif()

if(NIVRA_BENCH AND NOT NIVRA_FUZZ)
  find_package(benchmark QUIET)
endif()

if(NIVRA_GUI)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base xml xrc richtext html aui media)
  include(${wxWidgets_USE_FILE})
endif()

# Adds every subfolder of the current folder that has a CMakeLists.txt, in
# name order (tools/, bench/, tests/, apps/: one unit per subfolder).
function(nivra_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(nivra_core_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${NIVRA_WARNINGS})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

function(nivra_gui_library name)
  if(NOT NIVRA_GUI)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${NIVRA_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} ${wxWidgets_LIBRARIES})
endfunction()

function(nivra_test name)
  if(NOT NIVRA_TESTS OR NIVRA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "GUI;OWN_MAIN;BUS;MEDIA" "" "SOURCES;DEPS" ${ARGN})
  if(A_GUI AND NOT NIVRA_GUI)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  if(A_BUS)
    # CTest starts every test of this executable through dbus-run-session,
    # which gives it a private session bus (gone when the test ends). The bus
    # looks for service files under the data folder named here; the toolkit
    # keeps its accessibility bus off it.
    set(bus_env XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-data NO_AT_BRIDGE=1)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND};-E;env;${bus_env};dbus-run-session;--")
  endif()
  target_compile_options(${name} PRIVATE ${NIVRA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(A_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    NIVRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" NIVRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # MEDIA: the tests play media. GStreamer's threads outlive a test, and the
  # leak checker's stop of all threads at the exit of a sanitized process can
  # crash on them; these tests run in the sanitized build without it.
  set(env "")
  if(A_MEDIA AND NIVRA_SANITIZE)
    set(env ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
  endif()
  if(A_GUI)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS gui RESOURCE_LOCK x11display TIMEOUT 300 ${env})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS core TIMEOUT 300 ${env})
  endif()
endfunction()

# A test that runs a command (end-to-end tests through the test drivers).
function(nivra_command_test name)
  if(NOT NIVRA_TESTS OR NIVRA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "GUI" "" "COMMAND" ${ARGN})
  if(A_GUI AND NOT NIVRA_GUI)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${A_COMMAND})
  if(A_GUI)
    set_tests_properties(${name} PROPERTIES LABELS gui RESOURCE_LOCK x11display TIMEOUT 300)
  else()
    set_tests_properties(${name} PROPERTIES LABELS core TIMEOUT 300)
  endif()
endfunction()

function(nivra_fuzzer name)
  if(NOT NIVRA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "SEEDS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # All fuzz targets sit side by side at the top of the build folder, where
  # scripts/run-fuzzers.sh looks for them.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_dependencies(fuzzers ${name})
  file(APPEND ${CMAKE_BINARY_DIR}/fuzzers.txt "${name} ${A_SEEDS}\n")
endfunction()

function(nivra_tool name)
  if(NIVRA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${NIVRA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

function(nivra_bench name)
  if(NOT NIVRA_BENCH OR NIVRA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${NIVRA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  if(benchmark_FOUND)
    target_compile_definitions(${name} PRIVATE NIVRA_HAVE_BENCHMARK=1)
  endif()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/GlobFolder.cmake)
