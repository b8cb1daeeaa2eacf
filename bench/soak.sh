#!/usr/bin/env bash
# Soak run: the installed panel under its own Xvfb against the local Firebird server for
# a given time, with a call every 1-3 s, the panel's attachment cut about every 45 s and
# the database server restarted about every 5 min. Every call made must reach the
# screen, or be superseded by a newer one shown in the same tick (read back through the
# panel's VPS_TRACE_CALLS lines, not by eye); resident memory, open descriptors and
# threads are sampled after the first call and at the end.
#
#   VPS_BINARY_DIR=build bash bench/soak.sh [MINUTES]        (default 30)
#
# It stops and restarts the database server: run it only on a machine of your own,
# never while others use that server. The server must have been started by
# tools/firebird-start.sh (the restart uses its pid file). With [Recursos]
# SemOperador=1 available the panel answers nothing itself; otherwise the boxes it
# opens during outages are answered with Return (VPS_TRACE_BOXES tells them apart).
# Exit 0 when no call was lost and the panel lived to the end.
set -uo pipefail

minutes="${1:-30}"
SRC="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="$(cd "${VPS_BINARY_DIR:-$SRC/build}" && pwd)"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/xdg}"
export VPS_FB_PASSWORD="${VPS_FB_PASSWORD:-tarnvesel}"
cut_every="${VPS_SOAK_CUT_SECONDS:-45}"
restart_every="${VPS_SOAK_RESTART_SECONDS:-300}"

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "$(date +%H:%M:%S) $*"; }
for t in Xvfb xdotool isql-fb cmake; do command -v "$t" >/dev/null || fail "$t not installed"; done
chamar="$BIN/tools/chamar/vps_chamar"
[[ -x "$BIN/VornPainelSenha" && -x "$chamar" ]] || fail "build VornPainelSenha and vps_chamar first"
bash "$SRC/tools/firebird-start.sh" >/dev/null || fail "no database server"

base=/tmp/vps-firebird
tmp=$(mktemp -d "$base/soak.XXXXXX"); chmod 777 "$tmp"
dbdir="$tmp/banco"; inst="$tmp/inst"; run="$tmp/run"; log="$tmp/painel.log"
mkdir -p "$run" "$tmp/PDVZabrel"
db="127.0.0.1:$dbdir/Zabrel.fdb"
panel_pid=""; xvfb_pid=""
cleanup() {
  if [[ -n "$panel_pid" ]] && kill -0 "$panel_pid" 2>/dev/null; then
    kill "$panel_pid" 2>/dev/null; sleep 0.5; kill -9 "$panel_pid" 2>/dev/null
  fi
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  bash "$SRC/tools/firebird-start.sh" >/dev/null 2>&1
  ISC_USER=SYSDBA ISC_PASSWORD="$VPS_FB_PASSWORD" isql-fb -q "$db" <<<"DROP DATABASE;" >/dev/null 2>&1
  [[ -n "${VPS_SOAK_KEEP:-}" ]] && echo "kept: $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT

bash "$SRC/tools/demo/create-demo-db.sh" "$dbdir" >/dev/null || fail "create-demo-db.sh failed"
cmake --install "$BIN" --prefix "$inst" >"$tmp/install.log" 2>&1 || fail "cmake --install failed"
zw="$inst/ZabrelWin"
printf '[Configuracoes]\r\nLojaPadrao=1\r\nServidor=127.0.0.1\r\nPathDB=%s/\r\n' "$dbdir" >"$zw/Zabrel.Ini"
printf '[Configuracoes]\r\nPainel=1\r\nTerminal=9\r\n[Recursos]\r\nSemOperador=1\r\n' \
  >"$tmp/PDVZabrel/VornPainelSenha.Ini"

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [[ -s "$tmp/display" ]] && break; sleep 0.1; done
[[ -s "$tmp/display" ]] || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")"

( cd "$run" && PDVZABREL_DIR="$tmp/PDVZabrel" VPS_TRACE_BOXES=1 VPS_TRACE_CALLS=1 \
    QT_QPA_PLATFORM=xcb exec "$zw/VornPainelSenha" ) >"$log" 2>&1 &
panel_pid=$!
panel_win=""
for _ in $(seq 120); do
  kill -0 "$panel_pid" 2>/dev/null || fail "panel ended at start: $(cat "$log")"
  panel_win=$(xdotool search --onlyvisible --pid "$panel_pid" 2>/dev/null | head -1)
  [[ -n "$panel_win" ]] && break; sleep 0.25
done
[[ -n "$panel_win" ]] || fail "panel window did not appear"

sample() { # rss_kB fds threads
  local rss thr fds
  rss=$(awk '/^VmRSS:/{print $2}' "/proc/$panel_pid/status")
  thr=$(awk '/^Threads:/{print $2}' "/proc/$panel_pid/status")
  fds=$(find "/proc/$panel_pid/fd" -mindepth 1 -maxdepth 1 | wc -l)
  echo "$rss $fds $thr"
}
# boxes the panel opened (unattended mode missing): answered with Return
boxes_answered=0
answer_boxes() {
  local w
  for w in $(xdotool search --onlyvisible --name '' 2>/dev/null | grep -vxF "$panel_win"); do
    xdotool windowfocus --sync "$w" >/dev/null 2>&1 || continue
    xdotool key Return
    boxes_answered=$((boxes_answered + 1))
  done
}
restart_server() {
  local pid
  pid=$(cat "$base/server.pid" 2>/dev/null || true)
  [[ -n "$pid" && "$(readlink "/proc/$pid/exe" 2>/dev/null)" == */firebird ]] \
    || { note "server not started by tools/firebird-start.sh: restart skipped"; return 1; }
  kill -TERM "$pid"; sleep 1; kill -KILL "$pid" 2>/dev/null
  for _ in $(seq 100); do [[ -e "/proc/$pid" ]] || break; sleep 0.1; done
  sleep "${VPS_SOAK_DOWN_SECONDS:-10}"
  bash "$SRC/tools/firebird-start.sh" >/dev/null
}

made="$tmp/feitas"; : >"$made"
numero=100; cuts=0; restarts=0
start=$(date +%s); end=$((start + minutes * 60))
next_cut=$((start + cut_every)); next_restart=$((start + restart_every))
first_sample=""
note "soak for $minutes min: calls every 1-3 s, cut every ${cut_every} s, restart every ${restart_every} s"
while (( $(date +%s) < end )); do
  kill -0 "$panel_pid" 2>/dev/null || fail "panel ended after $(( $(date +%s) - start )) s"
  out=$("$chamar" --banco "$db" --numero "$numero" --info "Soak $numero" 2>&1) \
    && { seq=$(sed -n 's/.*sequência \([0-9]*\).*/\1/p' <<<"$out"); echo "$seq $numero" >>"$made"; numero=$((numero + 1)); }
  [[ -z "$first_sample" && -s "$made" ]] && grep -q '^CALL ' "$log" && first_sample=$(sample)
  answer_boxes
  now=$(date +%s)
  if (( now >= next_cut )); then
    ISC_USER=SYSDBA ISC_PASSWORD="$VPS_FB_PASSWORD" isql-fb -q "$db" >/dev/null 2>&1 \
      <<<'DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION; COMMIT;' \
      && cuts=$((cuts + 1))
    next_cut=$((now + cut_every))
  fi
  if (( now >= next_restart )); then
    note "restarting the database server"
    restart_server && restarts=$((restarts + 1))
    next_restart=$(( $(date +%s) + restart_every ))
  fi
  sleep "$(( 1 + RANDOM % 3 ))"
done
# the last call gets a few ticks to show
for _ in $(seq 20); do answer_boxes; sleep 0.5; done
kill -0 "$panel_pid" 2>/dev/null || fail "panel ended at the end"
last_sample=$(sample)

# a call counts as shown when its sequence was traced, or as superseded when a newer
# one was traced instead; anything else is lost
shown_seqs=$(sed -n 's/^CALL \([0-9]*\)|.*/\1/p' "$log" | sort -n | uniq)
max_shown=$(tail -1 <<<"$shown_seqs")
made_n=$(wc -l <"$made"); shown=0; superseded=0; lost=0
while read -r seq _; do
  if grep -qx "$seq" <<<"$shown_seqs"; then shown=$((shown + 1))
  elif [[ -n "$max_shown" ]] && (( max_shown > seq )); then superseded=$((superseded + 1))
  else lost=$((lost + 1)); fi
done <"$made"
read -r rss0 fd0 th0 <<<"${first_sample:-0 0 0}"
read -r rss1 fd1 th1 <<<"$last_sample"
cat <<REPORT
soak: $minutes min
calls made        $made_n
calls shown       $shown
superseded        $superseded
lost              $lost
attachment cuts   $cuts
server restarts   $restarts
boxes answered    $boxes_answered
resident memory   ${rss0} kB -> ${rss1} kB ($((rss1 - rss0)) kB)
open descriptors  ${fd0} -> ${fd1}
threads           ${th0} -> ${th1}
REPORT
(( lost == 0 )) || fail "$lost call(s) never reached the screen"
