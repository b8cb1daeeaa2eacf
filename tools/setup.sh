#!/usr/bin/env bash
# Idempotent machine set-up for building and testing VornPainelSenha on Debian 12:
# installs the packages, starts a local Firebird 3 server and (for tests) PulseAudio
# with a null sink. Safe to run again at any time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

PKGS=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-image-formats-plugins
  qt6-tools-dev qt6-tools-dev-tools libqt6svg6 qt6-translations-l10n
  libgl-dev libxcb1-dev
  firebird3.0-server firebird-dev firebird3.0-utils
  libsndfile1-dev libstb-dev libsystemd-dev systemd
  qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin qt6-speech-flite-plugin
  speech-dispatcher speech-dispatcher-espeak-ng
  pulseaudio pulseaudio-utils sox
  xvfb xdotool imagemagick x11-utils
  cage sway grim xwayland qt6-wayland tesseract-ocr
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  gnuplot-nox
  fonts-dejavu-core
  graphviz
  g++-mingw-w64-x86-64 wine64
  clang libclang-rt-14-dev clang-format
  qt6-httpserver-dev qt6-websockets-dev prometheus socat
  dpkg-dev lintian mmdebstrap
  qemu-user-static binfmt-support arch-test
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # the firebird package asks for a password through debconf; let it pick one
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

"$here/firebird-start.sh"
# arm64 programs through qemu (the arm64 package's test); only amd64 packages here, the
# arm64 ones live in roots made by mmdebstrap
if [[ $(id -u) -eq 0 ]]; then
  "$here/binfmt-arm64.sh" || echo "setup: arm64 programs cannot run here (the arm64 package test will skip)" >&2
fi
"$here/pulse-start.sh" || echo "setup: PulseAudio not started (sound tests will skip)" >&2
