#!/usr/bin/env bash
# Installs the Debian packages Kelvor needs to build, run and test, skipping
# those already installed. Run as root (or with sudo) on Debian 12.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config
  # Qt 6: widgets, painting, image formats, the web engine (the web map's own program)
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-image-formats-plugins qt6-svg-dev
  qt6-webengine-dev qt6-webchannel-dev libgl-dev
  # the web map of the basic settings page (copied into its resources at build time)
  libjs-leaflet
  # alert sounds; the session bus for tests of the desktop notification and wake-up
  qt6-multimedia-dev dbus-daemon
  # pushed sources (P2PQuake's WebSocket)
  qt6-websockets-dev
  # HTTP, JSON, GIF
  libcurl4-openssl-dev nlohmann-json3-dev libgif-dev
  # tests, benchmarks and the fuzzing build
  libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  # a display for GUI tests and screenshots, Japanese fonts
  xvfb xauth xdotool fonts-noto-cjk
  # the desktop entry's check, the Debian package's dependency scan
  desktop-file-utils dpkg-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
