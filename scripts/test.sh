#!/usr/bin/env bash
# Installs what is missing, checks the include rules, builds everything and
# runs every test:
#   0. scripts/check-includes.py (includes point down the stated folder order);
#   1. the full build (core and window layers), all tests; window tests under Xvfb;
#   2. one clang build of the core libraries with AddressSanitizer and UBSan:
#      their tests, then every fuzz target for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=$(nproc)

bash scripts/install-deps.sh

echo "== include rules"
python3 scripts/check-includes.py

echo "== build"
# Line tables only (-g1): backtraces keep their functions and lines, and the
# compiles and links are cheaper than with full debug information. Each test
# executable runs as one process (a window process costs most of a second to
# start), each window test executable on an X display of its own, side by
# side; a failure still names the failing test in the output. Both builds are
# unity builds (files compiled in batches, see cmake/Nivra.cmake).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DNIVRA_WHOLE_TEST_EXECUTABLES=ON -DNIVRA_UNITY=ON >/dev/null
cmake --build build -j"$JOBS"

echo "== tests"
(cd build && timeout -k 10 1200 xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j"$JOBS")

echo "== sanitized core tests and fuzz targets"
# One clang build serves both: the core libraries, their tests and the test
# drivers with AddressSanitizer and UBSan, and the fuzz targets on the same
# objects. Test code is not optimised and carries no fuzzing instrumentation,
# and each test executable runs as one process (a sanitized process is slow
# to start), except those whose tests each need a private session bus.
CC=clang CXX=clang++ cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DNIVRA_TEST_OPTIONS="-O0;-g1;-fno-sanitize=fuzzer-no-link" \
  -DNIVRA_SANITIZE=ON -DNIVRA_FUZZ=ON -DNIVRA_WHOLE_TEST_EXECUTABLES=ON \
  -DNIVRA_UNITY=ON >/dev/null
cmake --build build-san -j"$JOBS"
(cd build-san && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$JOBS" -L core)
bash scripts/run-fuzzers.sh build-san "${NIVRA_FUZZ_SECONDS:-60}"
