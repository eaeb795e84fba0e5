#!/usr/bin/env bash
# Whole-process figures of what a user waits for, run by hand:
#
#   bash bench/whole_process.sh [BUILD] [RUNS] [WORKDIR]
#
# BUILD is a build folder with the tools and benchmarks (default build; a
# Release build gives the figures worth quoting), RUNS the counted runs of
# each command after one warm-up (default 5), WORKDIR where the data lands
# (default a new folder under /tmp, removed at the end).
#
# Rows, each as min / median / max over the runs (wall time and peak memory
# from /usr/bin/time -v):
#   - nvrtool import of the generated data set (1,000 characters, 5,000
#     items), with the save: MB/s of directives text and peak memory, also
#     against the input's size;
#   - nvrtool export of that data set for BRISAN, opening included: MB/s of
#     directives text written;
#   - imgtool decode of a 4000x3000 JPEG against djpeg writing the same PPM,
#     run in turn, with the ratio taken pair by pair;
#   - the import of 1,000, 5,000 and 20,000 items: time and peak memory.
set -euo pipefail

BUILD=${1:-build}
RUNS=${2:-5}
WORK=${3:-}
NVRTOOL=$BUILD/tools/nvrtool/nvrtool
IMGTOOL=$BUILD/tools/imgtool/imgtool
GEN=$BUILD/bench/import/gen_import_data
for tool in "$NVRTOOL" "$IMGTOOL" "$GEN" /usr/bin/time; do
  [[ -x $tool ]] || { echo "missing $tool (build the tools and benchmarks first)" >&2; exit 2; }
done
if [[ -z $WORK ]]; then
  WORK=$(mktemp -d /tmp/nivra-whole-XXXXXX)
  trap 'rm -rf "$WORK"' EXIT
fi
mkdir -p "$WORK"

# Runs a command under /usr/bin/time -v; sets WALL (seconds) and PEAK (MB).
measure() {
  local log="$WORK/time.log"
  if ! /usr/bin/time -v -o "$log" "$@" >"$WORK/out.log" 2>&1; then
    echo "failed: $*" >&2
    tail -5 "$WORK/out.log" >&2
    exit 1
  fi
  WALL=$(awk -F': ' '/Elapsed \(wall clock\)/ {
           n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; print s }' "$log")
  PEAK=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$log")
}

# Prints "name min median max" of the numbers that follow the name.
spread() {
  local name=$1
  shift
  printf '%s\n' "$@" | sort -g | awk -v name="$name" '
    { v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "  %-40s %10.2f %10.2f %10.2f\n", name, v[1], m, v[NR] }'
}

header() {
  printf '\n%s\n  %-40s %10s %10s %10s\n' "$1" "" min median max
}

bytes_of() { du -cb "$@" | tail -1 | cut -f1; }

# One import run into a new file; sets WALL and PEAK.
import_once() {
  local dir=$1
  rm -f "$dir/big.nvr"
  measure "$NVRTOOL" import "$dir/big.nvr" "$dir/specs" "$dir/chars" "$dir/items"
}

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); $RUNS runs after a warm-up"

# Import and export of the 5,000-item data set.
mkdir -p "$WORK/5000" "$WORK/export"
"$GEN" "$WORK/5000" 5000
INPUT=$(bytes_of "$WORK/5000/specs" "$WORK/5000/chars" "$WORK/5000/items")
INPUT_MB=$(awk -v b="$INPUT" 'BEGIN { printf "%.2f", b / 1e6 }')
import_once "$WORK/5000"
rates=() peaks=() ratios=()
for ((r = 0; r < RUNS; ++r)); do
  import_once "$WORK/5000"
  rates+=("$(awk -v b="$INPUT" -v s="$WALL" 'BEGIN { print b / 1e6 / s }')")
  peaks+=("$PEAK")
  ratios+=("$(awk -v p="$PEAK" -v b="$INPUT" 'BEGIN { print p * 1048576 / b }')")
done
header "nvrtool import, 5,000 items, $INPUT_MB MB of directives text, with the save"
spread "MB/s" "${rates[@]}"
spread "peak MB" "${peaks[@]}"
spread "peak / input text" "${ratios[@]}"
awk -v b="$INPUT" 'BEGIN { printf "  (peak goal: 2 x input + 30 MB = %.1f MB)\n", 2 * b / 1048576 + 30 }'

measure "$NVRTOOL" export "$WORK/5000/big.nvr" BRISAN "$WORK/export"
OUTPUT=$(bytes_of "$WORK"/export/*)
rates=() peaks=()
for ((r = 0; r < RUNS; ++r)); do
  rm -f "$WORK"/export/*
  measure "$NVRTOOL" export "$WORK/5000/big.nvr" BRISAN "$WORK/export"
  rates+=("$(awk -v b="$OUTPUT" -v s="$WALL" 'BEGIN { print b / 1e6 / s }')")
  peaks+=("$PEAK")
done
header "nvrtool export BRISAN, opening included, $(awk -v b="$OUTPUT" 'BEGIN { printf "%.2f", b / 1e6 }') MB written"
spread "MB/s" "${rates[@]}"
spread "peak MB" "${peaks[@]}"

# JPEG decoding against djpeg, in turn.
if command -v djpeg >/dev/null && command -v convert >/dev/null; then
  convert -size 4000x3000 -seed 1 plasma:fractal -quality 90 "$WORK/big.jpg"
  ours=() theirs=() ratios=() peaks=()
  measure "$IMGTOOL" decode "$WORK/big.jpg" "$WORK/ours.ppm"
  measure djpeg -outfile "$WORK/theirs.ppm" "$WORK/big.jpg"
  for ((r = 0; r < RUNS; ++r)); do
    measure "$IMGTOOL" decode "$WORK/big.jpg" "$WORK/ours.ppm"
    a=$WALL
    peaks+=("$PEAK")
    measure djpeg -outfile "$WORK/theirs.ppm" "$WORK/big.jpg"
    ours+=("$a")
    theirs+=("$WALL")
    ratios+=("$(awk -v a="$a" -v b="$WALL" 'BEGIN { print (b > 0 ? a / b : 0) }')")
  done
  header "imgtool decode of a 4000x3000 JPEG against djpeg, each writing a PPM"
  spread "imgtool s" "${ours[@]}"
  spread "djpeg s" "${theirs[@]}"
  spread "imgtool / djpeg" "${ratios[@]}"
  spread "imgtool peak MB" "${peaks[@]}"
else
  echo
  echo "JPEG row skipped: djpeg (libjpeg-turbo-progs) or convert (imagemagick) missing"
fi

# The import's growth with the number of items.
header "nvrtool import by number of items (seconds, peak MB)"
for items in 1000 5000 20000; do
  dir="$WORK/$items"
  mkdir -p "$dir"
  [[ -f $dir/items ]] || "$GEN" "$dir" "$items"
  import_once "$dir"
  walls=() peaks=()
  for ((r = 0; r < RUNS; ++r)); do
    import_once "$dir"
    walls+=("$WALL")
    peaks+=("$PEAK")
  done
  spread "$items items: s" "${walls[@]}"
  spread "$items items: peak MB" "${peaks[@]}"
done
echo "load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
