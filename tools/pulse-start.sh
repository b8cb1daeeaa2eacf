#!/usr/bin/env bash
# Starts a PulseAudio server with a null sink ("nullsink") when none answers, so that
# sound can be played and recorded on a machine without a sound card.
set -euo pipefail
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/xdg}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
command -v pulseaudio >/dev/null || { echo "pulse-start: pulseaudio not installed" >&2; exit 1; }
if ! pactl info >/dev/null 2>&1; then
  pulseaudio -D --exit-idle-time=-1 -n --load="module-null-sink sink_name=nullsink" \
    --load="module-native-protocol-unix" >/dev/null 2>&1 || true
  for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
fi
pactl info >/dev/null 2>&1 || { echo "pulse-start: no PulseAudio server" >&2; exit 1; }
pactl set-default-sink nullsink >/dev/null 2>&1 || true
echo "pulse-start: PulseAudio up (XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR)"
