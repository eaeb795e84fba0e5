#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it on the sample
# data set of samples/beetles. Extra arguments are passed to the editor in
# place of the sample (for instance another .nvr file); relative names are
# taken from the folder the script is called from.
#
# "run.sh kelvarn5" builds the annotation editor instead and starts it on a
# copy of samples/torvex-ants in build/sample-run-kelvarn5/, with an index of
# data sets there that lists the copy under a heading.
#
# The editor works on a copy of the sample in build/sample-run/, made the
# first time and kept afterwards, so that what is saved there survives the
# next run; remove that folder to start again from the sample. The sample in
# the tree never changes. The copy's data set is samples/beetles/beetles.nvr
# when it is there; otherwise it is imported from the directives files with
# nvrtool.
set -euo pipefail
CALLER_DIR=$PWD
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${NIVRA_BUILD_DIR:-$ROOT/build}
JOBS=$(nproc)
((JOBS > 4)) && JOBS=4

# Installs the packages the build needs and configures the build.
prepare_build() {
  echo "== checking the packages the build needs (installing what is missing)"
  bash scripts/install-deps.sh
  echo "== configuring the build in $BUILD"
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

# Sets RUN to what starts the program (named by $1, for the message) on a
# display: under Xvfb when there is none.
choose_display() {
  if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "No display: starting $1 under Xvfb." >&2
    RUN=(xvfb-run -a -s "-screen 0 1280x1024x24")
  else
    RUN=()
  fi
}

if [[ ${1:-} == kelvarn5 ]]; then
  shift
  prepare_build
  echo "== building kelvarn5 and kvtool ($JOBS jobs; the first build takes a few minutes)"
  cmake --build "$BUILD" -j"$JOBS" --target kelvarn5 kvtool
  WORK=$BUILD/sample-run-kelvarn5
  if [[ -f $WORK/torvex.ini ]]; then
    echo "== using the copy of the sample in $WORK, as left by the last run"
    echo "   (remove that folder to start again from the sample)"
  else
    echo "== copying the sample to $WORK"
    mkdir -p "$WORK"
    cp -rf "$ROOT/samples/torvex-ants/." "$WORK/"
  fi
  if [[ ! -f $WORK/torvex.ind ]]; then
    printf 'Sample data sets .\r\nAnts of the heath "%s"\r\n' "$WORK/torvex.ini" >"$WORK/torvex.ind"
  fi
  choose_display kelvarn5
  echo "== starting kelvarn5"
  exec "${RUN[@]}" "$BUILD/apps/kelvarn5/kelvarn5" -G "$WORK/torvex.ind" \
    "$WORK/torvex.ini" "$WORK/antimages"
fi

# Names given relative to the caller's folder, before anything else changes.
ARGS=()
for a in "$@"; do
  if [[ $a != -* && $a != /* ]]; then
    ARGS+=("$CALLER_DIR/$a")
  else
    ARGS+=("$a")
  fi
done

prepare_build
echo "== building the editor ($JOBS jobs; the first build takes a few minutes)"
cmake --build "$BUILD" -j"$JOBS" --target nivra
echo "== building nvrtool"
if cmake --build "$BUILD" -j"$JOBS" --target nvrtool; then
  HAVE_NVRTOOL=1
else
  HAVE_NVRTOOL=0
fi

choose_display "the editor"

if ((${#ARGS[@]} > 0)); then
  echo "== starting the editor"
  exec "${RUN[@]}" "$BUILD/apps/nivra/nivra" "${ARGS[@]}"
fi

SAMPLE_DIR=$ROOT/samples/beetles
WORK=$BUILD/sample-run
DATASET=$WORK/beetles.nvr
if [[ -f $DATASET ]]; then
  echo "== using the copy of the sample in $WORK, as left by the last run"
  echo "   (remove that folder to start again from the sample)"
else
  echo "== copying the sample to $WORK"
  mkdir -p "$WORK"
  # The images and directives go beside the copy, where the data set finds them.
  cp -f "$SAMPLE_DIR"/* "$WORK"/
  if [[ ! -f $DATASET ]] && ((HAVE_NVRTOOL)); then
    if "$BUILD/tools/nvrtool/nvrtool" import "$DATASET" \
        "$WORK/specs" "$WORK/chars" "$WORK/items" "$WORK/cnotes" "$WORK/cimages" "$WORK/timages" \
        >/dev/null 2>&1; then
      :
    else
      rm -f "$DATASET"
    fi
  fi
fi

echo "== starting the editor"
if [[ -f $DATASET ]]; then
  exec "${RUN[@]}" "$BUILD/apps/nivra/nivra" "$DATASET"
fi
# Without an imported sample the editor starts empty; the directives of the
# sample can then be imported with "Import directives..." from $WORK.
echo "The sample data set could not be made; import it from $WORK." >&2
exec "${RUN[@]}" "$BUILD/apps/nivra/nivra"
