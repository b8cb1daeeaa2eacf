#!/usr/bin/env bash
# End to end: the installed panel in its ZabrelWin folder, under its own Xvfb, against
# a fresh database on the local server. Calls made with vps_chamar must show up on the
# screen and be heard; a cut database connection and a restarted database server must
# be reported and survived; the two-corner gesture with a real click and key press
# must end the panel cleanly.
# Needs: VPS_SOURCE_DIR, VPS_BINARY_DIR (set by CTest). Exit 77 = skipped.
set -uo pipefail

SRC="${VPS_SOURCE_DIR:?}"; BIN="${VPS_BINARY_DIR:?}"
source "$SRC/tests/e2e/lib.sh"

fail() { echo "FAIL: $*" >&2; [[ -s "${log:-}" ]] && { echo "--- panel output:" >&2; cat "$log" >&2; }; exit 1; }

need Xvfb xdotool import compare isql-fb cmake
chamar="$BIN/tools/chamar/vps_chamar"
[[ -x "$BIN/VornPainelSenha" && -x "$chamar" ]] || fail "build VornPainelSenha and vps_chamar first"
ss -ltn 2>/dev/null | grep -q ':3050 ' || skip "no Firebird server on 127.0.0.1:3050"

# ---- a private world: database, installation, settings, current folder
world e2e || fail "no scratch folder under $base"
shots="$tmp/telas"; log="$tmp/painel.log"
mkdir -p "$shots"
panel_pid=""; xvfb_pid=""; parec_pid=""

cleanup() {
  [[ -n "$parec_pid" ]] && kill "$parec_pid" 2>/dev/null
  stop_pid "$panel_pid" 5
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  drop_world_db
  [[ -n "${VPS_E2E_KEEP:-}" ]] && echo "kept: $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT

step "database and installation in $tmp"
why=$(install_world) || fail "$why"
for f in VornPainelSenha Zabrel.Ini.exemplo PainelSenha/Imagem/fundo.jpg PainelSenha/Alerta/chamada.wav; do
  [[ -s "$zw/$f" ]] || fail "installation lacks $f"
done
printf '[Configuracoes]\r\nPainel=1\r\nTerminal=7\r\n' >"$pdv/VornPainelSenha.Ini"
lock="$run/ATIVO_VornPainelSenha.007"

# ---- display and sound
step "Xvfb"
start_xvfb || fail "Xvfb did not start"
W=1366; H=768

sound=0
if command -v parec >/dev/null && command -v sox >/dev/null && bash "$SRC/tools/pulse-start.sh" >/dev/null 2>&1 \
   && pactl list short sinks 2>/dev/null | grep -q nullsink; then
  sound=1
else
  echo "note: no PulseAudio null sink, the sound check is skipped"
fi

# ---- helpers
# waits until the centre differs from $1 by many pixels; leaves the new shot in $2
wait_centre_change() {
  for _ in $(seq 60); do
    shot "$2"; local d; d=$(centre_diff "$1" "$2"); ((d > 2000)) && return 0
    sleep 0.25
  done
  return 1
}
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort -u; }
# waits for a visible top-level window other than the panel's; prints its id
wait_new_window() {
  local tries="${1:-80}"
  for _ in $(seq "$tries"); do
    local w; w=$(visible_windows | grep -vxF "$panel_win" | grep -vxF -f <(echo "$panel_extra") | head -1)
    if [[ -n "$w" ]]; then echo "$w"; return 0; fi
    sleep 0.25
  done
  return 1
}
wait_window_gone() {
  for _ in $(seq 80); do xdotool getwindowname "$1" >/dev/null 2>&1 && visible_windows | grep -qxF "$1" || return 0; sleep 0.25; done
  return 1
}
# a real key press for the box: pointer over it, input focus on it, then the key
press_return_on() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) >/dev/null
  xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
  xdotool key Return
}

# answers each box that comes up with Return, until none has come for 3 s
answer_boxes() {
  local b n=0
  b=$(wait_new_window) || return 1
  while [[ -n "$b" ]]; do
    press_return_on "$b"
    wait_window_gone "$b" || { echo "FAIL: box $b did not close on Return" >&2; return 1; }
    n=$((n + 1))
    b=$(wait_new_window 12) || b=""
  done
  echo "answered $n box(es)"
}

# ---- start
step "panel starts"
( cd "$run" && PDVZABREL_DIR="$pdv" VPS_TRACE_BOXES=1 QT_QPA_PLATFORM=xcb \
    exec "$zw/VornPainelSenha" ) >"$log" 2>&1 &
panel_pid=$!
panel_win=""
for _ in $(seq 120); do
  kill -0 "$panel_pid" 2>/dev/null || fail "panel ended at start"
  panel_win=$(xdotool search --onlyvisible --pid "$panel_pid" 2>/dev/null | head -1)
  [[ -n "$panel_win" ]] && break; sleep 0.25
done
[[ -n "$panel_win" ]] || fail "panel window did not appear"
# other windows already on screen (none expected under a bare Xvfb)
panel_extra=$(visible_windows | grep -vxF "$panel_win" || true)
[[ -f "$lock" ]] || fail "lock file $lock missing while the panel runs"
grep -q '^BOX' "$log" && fail "unexpected box at start: $(grep '^BOX' "$log")"

step "a call appears and is heard"
shot "$shots/0-vazio.png"
if ((sound)); then
  parec -d nullsink.monitor --format=s16le --rate=44100 --channels=2 --raw >"$tmp/som.raw" 2>/dev/null &
  parec_pid=$!
fi
"$chamar" --banco "$db" --numero 123 --info "Maria" >/dev/null || fail "vps_chamar failed"
wait_centre_change "$shots/0-vazio.png" "$shots/1-chamada.png" || fail "the call did not show in the centre of the screen"
if ((sound)); then
  # the chime plays twice; stop recording once there is enough non-silence, or at 10 s
  rms=0
  for _ in $(seq 40); do
    sleep 0.25
    rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$tmp/som.raw" -n stat 2>&1 | awk '/RMS +amplitude/{print $3}')
    awk -v r="${rms:-0}" 'BEGIN{exit !(r > 0.005)}' && break
  done
  kill "$parec_pid" 2>/dev/null; wait "$parec_pid" 2>/dev/null; parec_pid=""
  awk -v r="${rms:-0}" 'BEGIN{exit !(r > 0.005)}' || fail "alert not heard on the null sink (RMS ${rms:-none})"
  echo "alert RMS $rms"
fi

step "database connection cut: error box, then recovery"
cut_attachments || fail "could not cut the panel's attachment"
answer_boxes || fail "no error box after the connection was cut, or it did not close"
grep -q '^BOX .*Erro: ' "$log" || fail "the database error was not reported"
kill -0 "$panel_pid" 2>/dev/null || fail "panel ended after the database error"
shot "$shots/2-depois-erro.png"
"$chamar" --banco "$db" --numero 456 --info "João" >/dev/null || fail "vps_chamar failed after the cut"
wait_centre_change "$shots/2-depois-erro.png" "$shots/3-nova.png" || fail "display did not come back after the error"

step "database server stopped and restarted"
if our_server_pid >/dev/null; then
  stop_server || fail "the database server did not stop"
  b=$(wait_new_window) || fail "no error box while the database server was down"
  bash "$SRC/tools/firebird-start.sh" >/dev/null || fail "could not restart the database server"
  answer_boxes || fail "the error boxes did not close"
  kill -0 "$panel_pid" 2>/dev/null || fail "panel ended while the server was down"
  shot "$shots/4-servidor-voltou.png"
  "$chamar" --banco "$db" --numero 789 --info "Ana" >/dev/null || fail "vps_chamar failed after the restart"
  wait_centre_change "$shots/4-servidor-voltou.png" "$shots/5-nova.png" \
    || fail "display did not come back after the server restart"
else
  echo "note: the server was not started by tools/firebird-start.sh; restart step skipped"
fi

step "exit gesture"
xdotool mousemove 57 51 click 1
xdotool mousemove $((W - 119 + 52)) 51 click 1
q=$(wait_new_window) || fail "the close question did not appear"
grep -q 'Deseja fechar o painel de senha?' "$log" || fail "the close question has another text"
press_return_on "$q"
for _ in $(seq 80); do kill -0 "$panel_pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$panel_pid" 2>/dev/null && fail "panel still running after the confirmed close"
wait "$panel_pid"; rc=$?; panel_pid=""
[[ $rc -eq 0 ]] || fail "exit code $rc after the confirmed close"
[[ -e "$lock" ]] && fail "lock file left behind"
echo "PASS"
