#!/usr/bin/env bash
# Runs every fuzz target listed in BUILD/fuzzers.txt, sharing TOTAL seconds
# between them (at most 30 s each). A crash fails the run.
#   usage: run-fuzzers.sh BUILD [TOTAL_SECONDS]
set -euo pipefail
BUILD=$1
TOTAL=${2:-240}
LIST=$BUILD/fuzzers.txt
[[ -f $LIST ]] || { echo "no fuzz targets"; exit 0; }
mapfile -t lines < <(grep -v '^\s*$' "$LIST" || true)
count=${#lines[@]}
if ((count == 0)); then
  echo "no fuzz targets"
  exit 0
fi
each=$((TOTAL / count))
((each > 30)) && each=30
((each < 2)) && each=2
failed=0
for line in "${lines[@]}"; do
  read -r name seeds <<<"$line"
  work=$(mktemp -d)
  corpus=("$work")
  [[ -n ${seeds:-} && -d $seeds ]] && corpus+=("$seeds")
  echo "-- $name (${each}s)"
  if ! "$BUILD/$name" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$BUILD/$name-" -print_final_stats=0 "${corpus[@]}" \
      >"$BUILD/$name.log" 2>&1; then
    echo "FAILED: $name"
    tail -n 40 "$BUILD/$name.log"
    failed=$((failed + 1))
  fi
  rm -rf "$work"
done
echo "fuzz: $((count - failed)) passed, $failed failed"
((failed == 0))
