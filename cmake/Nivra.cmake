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

# Test code is compiled with its own options (the optimiser spends most of a
# build's time on the expanded test macros otherwise); empty in Debug builds.
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(NIVRA_TEST_OPTIONS_DEFAULT "")
else()
  set(NIVRA_TEST_OPTIONS_DEFAULT "-O0;-g1")
endif()
set(NIVRA_TEST_OPTIONS "${NIVRA_TEST_OPTIONS_DEFAULT}" CACHE STRING
    "Compile options of the test executables (a list)")

# CTest runs every test of an executable in its own process, or (in CI, where
# the start of a sanitized or a window process is costly) each test executable
# as a whole, a window test executable on an X display of its own
# (tests/support/own_display.sh); executables whose tests each need a private
# session bus (BUS) keep one process per test either way.
option(NIVRA_WHOLE_TEST_EXECUTABLES "CTest runs each test executable as one test" OFF)

# Every target is compiled for threads (the media libraries ask for it), so
# that one set of precompiled headers fits every target.
add_compile_options(-pthread)
add_link_options(-pthread)

# Compiles go through ccache when it is installed and no other launcher was
# chosen. Precompiled headers are only cached with these sloppiness settings.
# Depend mode takes the included files from the compiler's dependency file
# instead of running the preprocessor once more on a miss, and the inode cache
# hashes each (large) precompiled header once instead of once per compile:
# without both, a miss costs about twice the compile and a hit several seconds.
option(NIVRA_CCACHE "Compile through ccache when it is installed" ON)
if(NIVRA_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(NIVRA_CCACHE_PROGRAM ccache)
  if(NIVRA_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_DEPEND=true CCACHE_INODECACHE=true
        ${NIVRA_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endif()

# The sanitized build and the fuzz targets: one clang build with both
# options serves the sanitized tests and the fuzz targets.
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
  set(NIVRA_BENCH OFF CACHE BOOL "" FORCE)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "")
  add_custom_target(fuzzers)
endif()

if(NIVRA_TESTS)
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
endif()

if(NIVRA_BENCH)
  find_package(benchmark QUIET)
endif()

if(NIVRA_GUI)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base xml xrc richtext html aui media)
  include(${wxWidgets_USE_FILE})
endif()

# Precompiled headers: the wxWidgets headers in the window libraries, and
# GoogleTest (with wxWidgets for window tests) in the test executables. Each
# set is compiled once, by a small host library, and reused by every target.
option(NIVRA_PCH "Precompile the wxWidgets and GoogleTest headers" ON)
set(NIVRA_PCH_HEADERS_gtest <gtest/gtest.h> <gmock/gmock.h>)
set(NIVRA_PCH_HEADERS_wx <wx/wx.h> <wx/docview.h> <wx/richtext/richtextctrl.h>)
set(NIVRA_PCH_HEADERS_wxtest ${NIVRA_PCH_HEADERS_wx} ${NIVRA_PCH_HEADERS_gtest})

function(nivra_use_pch target kind)
  if(NOT NIVRA_PCH)
    return()
  endif()
  set(host nivra_pch_${kind})
  if(NOT TARGET ${host})
    set(stub ${PROJECT_BINARY_DIR}/pch/${kind}.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// Compiles the precompiled headers of this set.\n")
    endif()
    add_library(${host} OBJECT ${stub})
    target_compile_options(${host} PRIVATE ${NIVRA_WARNINGS})
    target_precompile_headers(${host} PRIVATE ${NIVRA_PCH_HEADERS_${kind}})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      # Clang records the header's time in the precompiled header and refuses
      # one restored by ccache for a fresh checkout, whose header is newer.
      target_compile_options(${host} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
    if(kind MATCHES "test")
      target_compile_options(${host} PRIVATE ${NIVRA_TEST_OPTIONS})
      target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock)
      target_compile_definitions(${host} PRIVATE
        NIVRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" NIVRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# Unity builds: the files of each library and test executable are compiled
# in batches of NIVRA_UNITY_BATCH (16), one translation unit per batch
# (CMake's UNITY_BUILD); measured against batches of 8, a cold build of the
# image and annotation-core tests took 14% less processor time.
# Most of the cost of compiling one of our files is fixed (the toolkit's or
# the test framework's headers and the code they make every file emit), so a
# batch costs little more than one file. The files of a batch share one
# translation unit: two files of a library or test executable must not both
# define the same name at file scope (in an anonymous namespace, static or
# not), and a file must include what it uses itself. A file that cannot meet
# this is kept out of the batches by its folder's CMakeLists.txt
# (SKIP_UNITY_BUILD_INCLUSION; no file needs it today). -DNIVRA_UNITY=OFF
# compiles file by file.
option(NIVRA_UNITY "Compile each library's and test executable's files in batches" ON)
set(NIVRA_UNITY_BATCH 16 CACHE STRING "Files per unity batch (0: one batch per target)")

function(nivra_unity target)
  if(NIVRA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                               UNITY_BUILD_BATCH_SIZE ${NIVRA_UNITY_BATCH})
  endif()
endfunction()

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
  nivra_unity(${name})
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
  nivra_use_pch(${name} wx)
  nivra_unity(${name})
endfunction()

function(nivra_test name)
  if(NOT NIVRA_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "GUI;OWN_MAIN;BUS;MEDIA" "" "SOURCES;DEPS" ${ARGN})
  if(A_GUI AND NOT NIVRA_GUI)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  nivra_unity(${name})
  if(A_BUS)
    # CTest starts every test of this executable through dbus-run-session,
    # which gives it a private session bus (gone when the test ends). The bus
    # looks for service files under the data folder named here; the toolkit
    # keeps its accessibility bus off it.
    set(bus_env XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-data NO_AT_BRIDGE=1)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
      "${CMAKE_COMMAND};-E;env;${bus_env};dbus-run-session;--")
  endif()
  target_compile_options(${name} PRIVATE ${NIVRA_WARNINGS} ${NIVRA_TEST_OPTIONS})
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
    nivra_use_pch(${name} wxtest)
  else()
    nivra_use_pch(${name} gtest)
  endif()
  # A test executable on private buses keeps one process (and bus) per test.
  if(NIVRA_WHOLE_TEST_EXECUTABLES AND NOT A_BUS)
    if(A_GUI)
      # A whole window test executable runs on an X display of its own, so
      # several of them run side by side.
      add_test(NAME ${name}
               COMMAND ${PROJECT_SOURCE_DIR}/tests/support/own_display.sh $<TARGET_FILE:${name}>)
      set_tests_properties(${name} PROPERTIES LABELS gui TIMEOUT 900 ${env})
    else()
      add_test(NAME ${name} COMMAND ${name})
      set_tests_properties(${name} PROPERTIES LABELS core TIMEOUT 900 ${env})
    endif()
  elseif(A_GUI)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS gui RESOURCE_LOCK x11display TIMEOUT 300 ${env})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS core TIMEOUT 300 ${env})
  endif()
endfunction()

# main() of every window test executable (tests/support/main_wxtest.cpp),
# compiled once for all of them; nivra_test(... GUI OWN_MAIN DEPS
# nivra_wxtest_main) links it.
if(NIVRA_TESTS AND NIVRA_GUI)
  add_library(nivra_wxtest_main OBJECT ${PROJECT_SOURCE_DIR}/tests/support/main_wxtest.cpp)
  target_compile_options(nivra_wxtest_main PRIVATE ${NIVRA_WARNINGS} ${NIVRA_TEST_OPTIONS})
  target_link_libraries(nivra_wxtest_main PUBLIC GTest::gtest ${wxWidgets_LIBRARIES})
  target_compile_definitions(nivra_wxtest_main PRIVATE
    NIVRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" NIVRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  nivra_use_pch(nivra_wxtest_main wxtest)
endif()

# A test that runs a command (end-to-end tests through the test drivers).
function(nivra_command_test name)
  if(NOT NIVRA_TESTS)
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
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${NIVRA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
endfunction()

function(nivra_bench name)
  if(NOT NIVRA_BENCH)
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
