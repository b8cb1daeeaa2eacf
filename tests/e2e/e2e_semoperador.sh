#!/usr/bin/env bash
# End to end, unattended mode ([Recursos] SemOperador=1): the installed panel under its
# own Xvfb survives, with no input at all,
#   1. a start while the database server is stopped (waiting display, then the calls),
#   2. its attachment cut by the server (MON$ATTACHMENTS),
#   3. the database server stopped for 20 s while it shows calls,
# never opening a second window, showing the status strip during the outage and the
# call made right after the server's return within 3 s. What is on screen is read from
# screenshots, the panel's log and the X server's window list. Prints the figures.
# Stops and restarts the shared database server (only one started by
# tools/firebird-start.sh), at most ~20 s each time.
# Needs: VPS_SOURCE_DIR, VPS_BINARY_DIR (set by CTest). Exit 77 = skipped.
set -uo pipefail

SRC="${VPS_SOURCE_DIR:?}"; BIN="${VPS_BINARY_DIR:?}"
OUTAGE="${VPS_E2E_OUTAGE:-20}"
source "$SRC/tests/e2e/lib.sh"

fail() {
  echo "FAIL: $*" >&2
  [[ -s "${out:-}" ]] && { echo "--- panel output:" >&2; tail -40 "$out" >&2; }
  exit 1
}
now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.1f", b - a}'; }

need Xvfb xdotool import convert compare isql-fb cmake
chamar="$BIN/tools/chamar/vps_chamar"
[[ -x "$BIN/VornPainelSenha" && -x "$chamar" ]] || fail "build VornPainelSenha and vps_chamar first"
ss -ltn 2>/dev/null | grep -q ':3050 ' || skip "no Firebird server on 127.0.0.1:3050"
our_server_pid >/dev/null \
  || skip "the database server was not started by tools/firebird-start.sh: it may not be stopped here"

# ---- a private world
world e2e-so || fail "no scratch folder under $base"
shots="$tmp/telas"; out="$tmp/painel.out"; plog="$pdv/VornPainelSenha.log"
mkdir -p "$shots"
panel_pid=""; xvfb_pid=""

server_up() {
  ss -ltn 2>/dev/null | grep -q ':3050 ' && return 0
  bash "$SRC/tools/firebird-start.sh" >/dev/null 2>&1
}
cleanup() {
  # whatever happened, the shared server is running again
  server_up || echo "WARNING: could not restart the database server" >&2
  if [[ -n "$panel_pid" ]] && kill -0 "$panel_pid" 2>/dev/null; then
    kill "$panel_pid" 2>/dev/null; sleep 0.5; kill -9 "$panel_pid" 2>/dev/null
  fi
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  drop_world_db
  [[ -n "${VPS_E2E_KEEP:-}" ]] && echo "kept: $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT

start_server() { bash "$SRC/tools/firebird-start.sh" >/dev/null || fail "could not restart the database server"; }
call() { # number name: retried while the server is still waking up
  for _ in $(seq 20); do
    "$chamar" --banco "$db" --numero "$1" --info "$2" >/dev/null 2>&1 && return 0; sleep 0.25
  done
  fail "vps_chamar could not record call $1"
}

step "database and installation in $tmp"
why=$(install_world) || fail "$why"
zw="$inst/ZabrelWin"
printf '[Configuracoes]\r\nLojaPadrao=1\r\nServidor=127.0.0.1\r\nPathDB=%s/\r\n[BancoDados]\r\nSenha=%s\r\n' \
  "$dbdir" "$VPS_FB_PASSWORD" >"$zw/Zabrel.Ini"
printf '[Configuracoes]\r\nPainel=1\r\nTerminal=8\r\n[Recursos]\r\nSemOperador=1\r\n' >"$pdv/VornPainelSenha.Ini"
call 101 "Maria"

step "Xvfb"
start_xvfb || fail "Xvfb did not start"

# ---- what is on screen
# share (0..1) of the bottom rows painted in the strip's colour
strip_share() {
  convert "$1" -crop 1366x6+0+762 +repage -fuzz 4% -fill white -opaque '#1E1E1E' \
    -fill black +opaque white -colorspace gray -format '%[fx:mean]' info: 2>/dev/null || echo 0
}
strip_on() { awk -v s="$(strip_share "$1")" 'BEGIN{exit !(s > 0.9)}'; }
windows_of_panel() { xdotool search --onlyvisible --pid "$panel_pid" 2>/dev/null | sort -u | wc -l; }
log_has() { grep -qF -- "$1" "$plog" 2>/dev/null; }
wait_log() { # text, seconds
  local end=$((SECONDS + $2))
  while ((SECONDS < end)); do log_has "$1" && return 0; alive "$panel_pid" || return 1; sleep 0.2; done
  return 1
}
# one window of the panel all along, for that many seconds; the panel alive
only_one_window_for() {
  local end=$((SECONDS + $1)) n
  while ((SECONDS < end)); do
    alive "$panel_pid" || fail "the panel ended ($2)"
    n=$(windows_of_panel)
    ((n <= 1)) || { shot "$shots/box.png"; fail "a second window came up ($2): $(xdotool search --onlyvisible --pid "$panel_pid" getwindowname %@ 2>/dev/null | tr '\n' '|')"; }
    sleep 0.5
  done
}
# The panel's own trace of its display ("TELA <big number>|<strip 0/1>"): waits for a
# line matching the pattern after line $2 of the output; prints the seconds since $3.
wait_tela() {
  for _ in $(seq 200); do
    if tail -n +"$(($2 + 1))" "$out" | grep -qE "^TELA $1\$"; then secs "$3" "$(now)"; return 0; fi
    alive "$panel_pid" || return 1
    sleep 0.05
  done
  return 1
}
lines_out() { wc -l <"$out"; }
# waits for a fresh display: no strip, and another big number than in $1 (taken with
# no strip: the strip moves the controls up); prints the seconds since $3, leaves the
# shot in $2
wait_fresh() {
  for _ in $(seq 80); do
    shot "$2"
    if ! strip_on "$2"; then
      local d; d=$(centre_diff "$1" "$2")
      if ((d > 2000)); then secs "$3" "$(now)"; return 0; fi
    fi
    sleep 0.1
  done
  return 1
}

# ---- 1. started before the database server
step "1. the panel starts while the database server is stopped"
stop_server || fail "the database server did not stop"
t_down=$(now)
( cd "$run" && PDVZABREL_DIR="$pdv" VPS_TRACE_BOXES=1 VPS_TRACE_TELA=1 QT_QPA_PLATFORM=xcb \
    exec "$zw/VornPainelSenha" ) >"$out" 2>&1 &
panel_pid=$!
t_start=$SECONDS
wait_log "Aguardando o servidor do banco de dados" 20 || fail "no waiting line in the log"
for _ in $(seq 40); do (($(windows_of_panel) == 1)) && break; sleep 0.25; done
(($(windows_of_panel) == 1)) || fail "the waiting display did not show"
shot "$shots/1-aguardando.png"
# alive and alone on screen 15 s after its start (no longer: the shared server is down)
only_one_window_for $((t_start + 15 - SECONDS > 1 ? t_start + 15 - SECONDS : 1)) "waiting for the server"
grep -q '^BOX' "$out" && fail "a box while waiting: $(grep '^BOX' "$out")"
start_server
t_up=$(now)
echo "server down for $(secs "$t_down" "$t_up") s"
wait_log "Painel exibido" 20 || fail "the panel did not come up after the server's return"
t_shown=$(now)
shot "$shots/1-painel.png"
log_has "Banco de dados aberto após" || fail "no line for the end of the wait"
(($(windows_of_panel) == 1)) || fail "more than the panel's window after the start"
start_figure=$(secs "$t_up" "$t_shown")
echo "panel shown $start_figure s after the server's return"

# ---- 2. attachment cut by the server
step "2. the panel's attachment is cut"
shot "$shots/2-antes.png"
cut_attachments || fail "could not cut the panel's attachment"
t_cut=$(now); n0=$(lines_out)
call 202 "Joao"
cut_figure=$(wait_tela '202\|0' "$n0" "$t_cut") || fail "the call after the cut was not displayed"
wait_fresh "$shots/2-antes.png" "$shots/2-nova.png" "$t_cut" >/dev/null || fail "the call after the cut is not on screen"
echo "call after the cut displayed $cut_figure s after the cut"
wait_log "Conexão com o servidor perdida" 5 || fail "the cut was not logged"
wait_log "Conexão com o servidor restabelecida" 5 || fail "the reconnection was not logged"
only_one_window_for 2 "after the cut"

# ---- 3. the database server stopped for a while
step "3. the database server stops for $OUTAGE s"
shot "$shots/3-antes.png"
strip_on "$shots/3-antes.png" && fail "the strip shows before the outage"
n0=$(lines_out)
stop_server || fail "the database server did not stop"
t_down=$(now)
only_one_window_for 3 "server down"
shot "$shots/3-faixa.png"
strip_on "$shots/3-faixa.png" || fail "no status strip on screen while the server is down (share $(strip_share "$shots/3-faixa.png"))"
only_one_window_for $((OUTAGE - 4)) "server down"
log_has "Conexão com o servidor perdida: " || fail "the outage was not logged"
tail -n +"$n0" "$out" | grep -qE '^TELA .*\|1$' || fail "the panel did not trace its strip"
start_server
t_up=$(now); n1=$(lines_out)
call 303 "Ana"
back=$(wait_tela '.*\|0' "$n1" "$t_up") || fail "the strip did not go after the server's return"
fresh=$(wait_tela '303\|0' "$n1" "$t_up") || fail "the new call was not displayed after the server's return"
wait_fresh "$shots/3-antes.png" "$shots/3-nova.png" "$t_up" >/dev/null || fail "the new call is not on screen"
echo "server down for $(secs "$t_down" "$t_up") s; fresh display $back s and the new call $fresh s after its return"
awk -v f="$fresh" 'BEGIN{exit !(f <= 3)}' || fail "the new call took $fresh s (more than 3 s)"
wait_log "restabelecida após" 5 || fail "no reconnection line with the outage's length"
grep -q '^BOX' "$out" && fail "a box came up: $(grep '^BOX' "$out")"

# ---- the log
step "log"
grep -qF "$VPS_FB_PASSWORD" "$plog" && fail "the password is in the log"
grep -qF "$VPS_FB_PASSWORD" "$out" && fail "the password is on standard error"
log_has "Configuração: loja 1, painel 1, terminal 8" || fail "no settings line in the log"
cut -c21- "$plog" | sed 's/^/  | /'

# ---- exit gesture: a clean end
step "exit gesture"
xdotool mousemove 57 51 click 1
xdotool mousemove $((1366 - 119 + 52)) 51 click 1
q=""
for _ in $(seq 40); do q=$(xdotool search --all --onlyvisible --pid "$panel_pid" --name '^Confirmar$' 2>/dev/null | head -1); [[ -n "$q" ]] && break; sleep 0.25; done
[[ -n "$q" ]] || fail "the close question did not appear"
# a real key press: pointer over the question, input focus on it, then the key; once
# more should the window not have taken the focus yet
for _ in 1 2 3; do
  eval "$(xdotool getwindowgeometry --shell "$q" 2>/dev/null)" || break
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) >/dev/null
  xdotool windowfocus --sync "$q" >/dev/null 2>&1 || true
  xdotool key Return
  for _ in $(seq 12); do kill -0 "$panel_pid" 2>/dev/null || break 2; sleep 0.25; done
done
for _ in $(seq 40); do kill -0 "$panel_pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$panel_pid" 2>/dev/null && fail "panel still running after the confirmed close"
wait "$panel_pid"; rc=$?; panel_pid=""
[[ $rc -eq 0 ]] || fail "exit code $rc after the confirmed close"
log_has "Fim (código de saída 0)" || fail "no stop line in the log"

echo "FIGURES: outages survived 3 (start before the server, attachment cut, server stopped ${OUTAGE} s);" \
     "panel shown ${start_figure} s after the server's return at start;" \
     "call after the cut displayed in ${cut_figure} s; after the restart: fresh display in ${back} s," \
     "new call in ${fresh} s; no input"
echo "PASS"
