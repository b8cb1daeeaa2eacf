#!/usr/bin/env bash
# Runs Xorg with the dummy video driver (tools/xorg-dummy.conf) in the foreground:
# no hardware needed, and unlike Xvfb its screen changes size with `xrandr -s WxH`.
# Starts at 1024 x 768 (the PC booted with the TV off). Extra arguments go to Xorg,
# e.g. `-displayfd 1` to be told the display number, else give one (`:71`).
#   tools/xorg-dummy.sh :71 &   DISPLAY=:71 xrandr -s 1920x1080
# Second output: xrandr --addmode DUMMY1 1366x768; xrandr --output DUMMY1 --mode 1366x768 --right-of DUMMY0
# Needs xserver-xorg-core, xserver-xorg-video-dummy (tools/setup.sh); run as root.
set -euo pipefail
aqui=$(cd "$(dirname "$0")" && pwd)
command -v Xorg >/dev/null || { echo "Xorg not installed (tools/setup.sh)" >&2; exit 77; }
log=$(mktemp -t xorg-dummy-XXXXXX.log)
exec Xorg -config "$aqui/xorg-dummy.conf" -noreset -nolisten tcp -logfile "$log" "$@"
