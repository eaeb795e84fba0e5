#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the suite
# needs. Safe to run again: when everything is present it changes nothing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config git ccache
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3 locales
  # benchmark peers only (SQLite beside the store, djpeg beside the JPEG decoder)
  libsqlite3-dev libjpeg-turbo-progs
  # the per-user file association (update-mime-database)
  shared-mime-info
  # the automation server (GDBus), its private test buses and the gdbus client
  libglib2.0-dev dbus-daemon libglib2.0-bin
  # fuzzing
  clang libclang-rt-14-dev
  # libraries
  libjpeg62-turbo-dev libcurl4-openssl-dev
  libwxgtk3.2-dev libwxgtk-media3.2-dev
  # sound and video: GStreamer (AVI, QuickTime, MPEG, WAV; MIDI through the
  # synthesiser of the "bad" plugins and a General MIDI soundfont)
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav timgm6mb-soundfont
  # the close buttons on the main window's tabs (GTK notebook tabs)
  libgtk-3-dev
  # window tests without a display, screenshots, image comparison, window states
  xvfb xauth x11-apps x11-utils imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  SUDO=sudo
else
  SUDO=
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
