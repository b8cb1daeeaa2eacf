#!/usr/bin/env bash
# The idle panel: the installed program under its own Xvfb (1366 x 768), against a fresh
# demo database on the local server, with no calls coming. Prints its CPU share over
# SECONDS (default 60; from /proc/PID/stat, after 10 s to settle) and its resident memory.
#
# Usage: bench/painel_ocioso.sh [BUILD_DIR] [SECONDS]
# Needs VornPainelSenha and the media tools built in BUILD_DIR (default build/).
# With VPS_OCIOSO_STATUS=N the panel runs its status endpoint ([Recursos] Status) and
# GET /metrics is asked every N seconds meanwhile, as Prometheus would scrape it.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="$(cd "${1:-$src/build}" && pwd)"
segundos="${2:-60}"
export VPS_FB_PASSWORD="${VPS_FB_PASSWORD:-tarnvesel}"
for t in Xvfb isql-fb cmake; do command -v "$t" >/dev/null || { echo "$t missing" >&2; exit 77; }; done
ss -ltn 2>/dev/null | grep -q ':3050 ' || { echo "no Firebird server on 127.0.0.1:3050" >&2; exit 77; }

base="${VPS_TEST_FB_DIR:-/tmp/vps-firebird}"
mkdir -p "$base"; chmod 777 "$base" 2>/dev/null || true
tmp=$(mktemp -d "$base/ocioso.XXXXXX"); chmod 777 "$tmp"
dbdir="$tmp/banco"; inst="$tmp/inst"; run="$tmp/run"
mkdir -p "$run" "$tmp/PDVZabrel"
db="127.0.0.1:$dbdir/Zabrel.fdb"
painel_pid=""; xvfb_pid=""; raspador_pid=""
status_intervalo="${VPS_OCIOSO_STATUS:-}"
cleanup() {
  [[ -n "$raspador_pid" ]] && kill "$raspador_pid" 2>/dev/null
  if [[ -n "$painel_pid" ]] && kill -0 "$painel_pid" 2>/dev/null; then
    kill "$painel_pid" 2>/dev/null; sleep 0.5; kill -9 "$painel_pid" 2>/dev/null || true
  fi
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  ISC_USER=SYSDBA ISC_PASSWORD="$VPS_FB_PASSWORD" isql-fb -q "$db" <<<"DROP DATABASE;" >/dev/null 2>&1 || true
  rm -rf "$tmp"
}
trap cleanup EXIT

bash "$src/tools/demo/create-demo-db.sh" "$dbdir" >/dev/null
cmake --install "$bin" --prefix "$inst" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }
zw="$inst/ZabrelWin"
printf '[Configuracoes]\r\nLojaPadrao=1\r\nServidor=127.0.0.1\r\nPathDB=%s/\r\n' "$dbdir" >"$zw/Zabrel.Ini"
printf '[Configuracoes]\r\nPainel=1\r\nTerminal=9\r\n' >"$tmp/PDVZabrel/VornPainelSenha.Ini"
if [[ -n "$status_intervalo" ]]; then
  command -v curl >/dev/null || { echo "curl missing" >&2; exit 77; }
  status_porta=$(shuf -i 20000-60000 -n 1)
  printf '[Recursos]\r\nStatus=127.0.0.1:%s\r\n' "$status_porta" >>"$tmp/PDVZabrel/VornPainelSenha.Ini"
fi

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -noreset -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [[ -s "$tmp/display" ]] && break; sleep 0.1; done
[[ -s "$tmp/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")"

( cd "$run" && PDVZABREL_DIR="$tmp/PDVZabrel" QT_QPA_PLATFORM=xcb exec "$zw/VornPainelSenha" ) \
  >"$tmp/painel.log" 2>&1 &
painel_pid=$!
sleep 10
kill -0 "$painel_pid" 2>/dev/null || { echo "the panel ended:" >&2; cat "$tmp/painel.log" >&2; exit 1; }
raspagens=0
if [[ -n "$status_intervalo" ]]; then
  curl -sf -o /dev/null "http://127.0.0.1:$status_porta/metrics" \
    || { echo "the status endpoint does not answer:" >&2; cat "$tmp/painel.log" >&2; exit 1; }
  ( while :; do curl -s -o /dev/null --max-time 5 "http://127.0.0.1:$status_porta/metrics"; sleep "$status_intervalo"; done ) &
  raspador_pid=$!
  raspagens=$(( (segundos + status_intervalo - 1) / status_intervalo ))
fi

cpu() { awk '{ s = $0; sub(/^.*\) /, "", s); split(s, f, " "); print f[12] + f[13] }' "/proc/$painel_pid/stat"; }
hz=$(getconf CLK_TCK)
c0=$(cpu); t0=$(date +%s.%N)
sleep "$segundos"
c1=$(cpu); t1=$(date +%s.%N)
rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$painel_pid/status")
awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" -v rss="$rss" -v raspagens="$raspagens" 'BEGIN {
  printf "idle panel%s: CPU %.3f %% of one core over %.0f s (%d ticks of CPU time); resident memory %.1f MB\n",
         raspagens ? sprintf(" scraped about %d times", raspagens) : "",
         100 * (c1 - c0) / hz / (t1 - t0), t1 - t0, c1 - c0, rss / 1024 }'
