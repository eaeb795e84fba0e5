#!/usr/bin/env bash
# Installs what is missing, checks the include rules, builds everything and
# runs every test:
#   0. scripts/check-includes.py (includes point down the stated folder order);
#   1. the full build (core and window layers), all tests; window tests under Xvfb;
#   2. the core libraries and their tests with AddressSanitizer and UBSan;
#   3. the fuzz targets with clang, each for a short time.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=$(nproc)

bash scripts/install-deps.sh

echo "== include rules"
python3 scripts/check-includes.py

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"

echo "== tests"
(cd build && timeout -k 10 1200 xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure -j"$JOBS")

echo "== sanitized core tests"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNIVRA_GUI=OFF -DNIVRA_SANITIZE=ON \
  -DNIVRA_BENCH=OFF >/dev/null
cmake --build build-asan -j"$JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$JOBS" -L core)

echo "== fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DNIVRA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$JOBS" --target fuzzers
bash scripts/run-fuzzers.sh build-fuzz "${NIVRA_FUZZ_SECONDS:-180}"
