#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it on the sample
# data set of samples/beetles. Extra arguments are passed to the editor in
# place of the sample (for instance another .nvr file).
#
# The sample data set is samples/beetles/beetles.nvr when it is there;
# otherwise it is imported from the directives files of samples/beetles with
# nvrtool into the build folder first. The editor works on a copy in the
# build folder, so the sample in the tree never changes.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${NIVRA_BUILD_DIR:-$ROOT/build}
JOBS=$(nproc)
((JOBS > 4)) && JOBS=4

bash scripts/install-deps.sh

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target nivra
if cmake --build "$BUILD" -j"$JOBS" --target nvrtool >/dev/null 2>&1; then
  HAVE_NVRTOOL=1
else
  HAVE_NVRTOOL=0
fi

if (($# > 0)); then
  exec "$BUILD/apps/nivra/nivra" "$@"
fi

SAMPLE_DIR=$ROOT/samples/beetles
WORK=$BUILD/sample-run
mkdir -p "$WORK"
# The images and directives go beside the copy, where the data set finds them.
cp -f "$SAMPLE_DIR"/* "$WORK"/
DATASET=$WORK/beetles.nvr
if [[ ! -f $DATASET ]] && ((HAVE_NVRTOOL)); then
  if "$BUILD/tools/nvrtool/nvrtool" import "$DATASET" \
      "$WORK/specs" "$WORK/chars" "$WORK/items" "$WORK/cnotes" "$WORK/cimages" "$WORK/timages" \
      >/dev/null 2>&1; then
    :
  else
    rm -f "$DATASET"
  fi
fi

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "No display: starting the editor under Xvfb." >&2
  RUN=(xvfb-run -a -s "-screen 0 1280x1024x24")
else
  RUN=()
fi
if [[ -f $DATASET ]]; then
  exec "${RUN[@]}" "$BUILD/apps/nivra/nivra" "$DATASET"
fi
# Without an imported sample the editor starts empty; the directives of the
# sample can then be imported with "Import directives..." from $WORK.
echo "The sample data set could not be made; import it from $WORK." >&2
exec "${RUN[@]}" "$BUILD/apps/nivra/nivra"
