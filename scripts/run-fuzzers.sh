#!/usr/bin/env bash
# Runs every fuzz target listed in BUILD/fuzzers.txt within about TOTAL
# seconds of wall time, as many at once as there are processors (JOBS): each
# target gets TOTAL x JOBS / count seconds (2 to 30). A crash fails the run.
#   usage: run-fuzzers.sh BUILD [TOTAL_SECONDS [JOBS]]
set -euo pipefail
BUILD=$1
TOTAL=${2:-240}
JOBS=${3:-$(nproc)}
LIST=$BUILD/fuzzers.txt
[[ -f $LIST ]] || { echo "no fuzz targets"; exit 0; }
mapfile -t lines < <(grep -v '^\s*$' "$LIST" || true)
count=${#lines[@]}
if ((count == 0)); then
  echo "no fuzz targets"
  exit 0
fi
((JOBS < 1)) && JOBS=1
((JOBS > count)) && JOBS=$count
each=$((TOTAL * JOBS / count))
((each > 30)) && each=30
((each < 2)) && each=2
echo "fuzz: $count targets, ${each}s each, $JOBS at a time"

# One target: its own scratch corpus plus the seeds; the status goes to
# BUILD/NAME.status.
run_one() {
  local name=$1 seeds=${2:-}
  local work
  work=$(mktemp -d)
  local corpus=("$work")
  [[ -n $seeds && -d $seeds ]] && corpus+=("$seeds")
  if "$BUILD/$name" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$BUILD/$name-" -print_final_stats=0 "${corpus[@]}" \
      >"$BUILD/$name.log" 2>&1; then
    echo ok >"$BUILD/$name.status"
  else
    echo failed >"$BUILD/$name.status"
  fi
  rm -rf "$work"
}

names=()
for line in "${lines[@]}"; do
  read -r name seeds <<<"$line"
  names+=("$name")
  rm -f "$BUILD/$name.status"
  while (($(jobs -rp | wc -l) >= JOBS)); do
    wait -n || true
  done
  echo "-- $name"
  run_one "$name" "${seeds:-}" &
done
wait

failed=0
for name in "${names[@]}"; do
  if [[ $(cat "$BUILD/$name.status" 2>/dev/null) != ok ]]; then
    echo "FAILED: $name"
    tail -n 40 "$BUILD/$name.log"
    failed=$((failed + 1))
  fi
done
echo "fuzz: $((count - failed)) passed, $failed failed"
((failed == 0))
