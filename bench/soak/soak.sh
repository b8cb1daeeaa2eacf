#!/usr/bin/env bash
# Soak run: the installed panel, unattended ([Recursos] SemOperador=1), under its own
# Xvfb against the real local database server, for a long time with no input at all.
# Meanwhile a call is recorded every 1–3 s (random), the panel's attachment is cut every
# ~45 s (MON$ATTACHMENTS), the link goes silent every ~2 min (the panel reaches the
# server through a relay of ours that stops forwarding for longer than the panel's
# deadline, [Recursos] PrazoServidor, then forwards again) and the database server is
# restarted every ~5 min.
#
# Every call must reach the screen, or be superseded: a newer call was recorded before
# the panel's next display could show it. What the panel shows is read from its own
# display trace (VPS_TRACE_TELA: one line per change of the big number or the status
# strip), stamped with the time it arrived. Resident memory, open descriptors and
# threads of the panel are sampled after a warm-up and at the end, both times at rest.
#
# Usage: soak.sh [--duration T] [--cut-every T] [--silence-every T] [--restart-every T]
#                [--down T] [--warmup T] [--seed N] [--keep]
#   T in seconds, or with a unit: 90s, 5m, 1h. Defaults: 30m, 45s, 2m, 5m, 5s, 30s.
#   The same settings through the environment: VPS_SOAK_DURATION, VPS_SOAK_CUT_EVERY,
#   VPS_SOAK_SILENCE_EVERY, VPS_SOAK_RESTART_EVERY, VPS_SOAK_DOWN, VPS_SOAK_WARMUP,
#   VPS_SOAK_SEED, VPS_SOAK_KEEP. VPS_SOAK_PRAZO: the panel's PrazoServidor (5); a
#   silence lasts that plus 4 s.
#   VPS_SOAK_MAX_GROWTH_KB: the anonymous memory growth that fails the run (1024).
#   VPS_SOURCE_DIR / VPS_BINARY_DIR (default: this checkout and its build/).
#
# Exit: 0 passed; 1 a call lost, the panel died or opened a window, an outage not
# survived, descriptors or threads grew, anonymous memory grew 1 MB or more; 77 skipped
# (no Xvfb, xdotool, isql-fb or no database server started by tools/firebird-start.sh).
# Restarts the shared database server (only one started by tools/firebird-start.sh).
set -uo pipefail
export LC_ALL=C.UTF-8

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
SRC="${VPS_SOURCE_DIR:-$(cd "$here/../.." && pwd)}"
BIN="${VPS_BINARY_DIR:-$SRC/build}"
source "$SRC/tests/e2e/lib.sh"

seconds_of() { # 90 | 90s | 5m | 1h -> seconds
  local v="$1"
  [[ "$v" =~ ^([0-9]+)([smh]?)$ ]] || { echo "soak: bad time '$v'" >&2; exit 2; }
  case "${BASH_REMATCH[2]}" in
    m) echo $((BASH_REMATCH[1] * 60)) ;;
    h) echo $((BASH_REMATCH[1] * 3600)) ;;
    *) echo $((10#${BASH_REMATCH[1]})) ;;
  esac
}
DURATION=$(seconds_of "${VPS_SOAK_DURATION:-30m}")
CUT_EVERY=$(seconds_of "${VPS_SOAK_CUT_EVERY:-45}")
SILENCE_EVERY=$(seconds_of "${VPS_SOAK_SILENCE_EVERY:-2m}")
PRAZO=$(seconds_of "${VPS_SOAK_PRAZO:-5}")
SILENCE=$((PRAZO + 4))
RESTART_EVERY=$(seconds_of "${VPS_SOAK_RESTART_EVERY:-5m}")
DOWN=$(seconds_of "${VPS_SOAK_DOWN:-5}")
WARMUP=$(seconds_of "${VPS_SOAK_WARMUP:-30}")
SEED="${VPS_SOAK_SEED:-$$}"
KEEP="${VPS_SOAK_KEEP:-}"
while (($#)); do
  case "$1" in
    --duration) DURATION=$(seconds_of "$2"); shift 2 ;;
    --cut-every) CUT_EVERY=$(seconds_of "$2"); shift 2 ;;
    --silence-every) SILENCE_EVERY=$(seconds_of "$2"); shift 2 ;;
    --restart-every) RESTART_EVERY=$(seconds_of "$2"); shift 2 ;;
    --down) DOWN=$(seconds_of "$2"); shift 2 ;;
    --warmup) WARMUP=$(seconds_of "$2"); shift 2 ;;
    --seed) SEED="$2"; shift 2 ;;
    --keep) KEEP=1; shift ;;
    -h|--help) sed -n '2,/^set -uo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
  esac
done
# no outage in the last stretch: the end must show the panel recovered from the last one
MARGIN=20
((DURATION >= WARMUP + MARGIN + 30)) || { echo "soak: --duration must be at least $((WARMUP + MARGIN + 30)) s" >&2; exit 2; }
RANDOM=$SEED
# a tick is 1 s plus the poll; a newer call recorded within this much of an older one
# may reach the panel's next tick together with it
TICK_SLACK="${VPS_SOAK_TICK_SLACK:-1.5}"
MAX_GROWTH_KB="${VPS_SOAK_MAX_GROWTH_KB:-1024}"

fail_early() { echo "FAIL: $*" >&2; exit 1; }
say() { echo "[$(date -u +%H:%M:%S)] $*"; }

need Xvfb xdotool isql-fb cmake ss
chamar="$BIN/tools/chamar/vps_chamar"
rele="$BIN/bench/soak/rele_silencioso"
[[ -x "$BIN/VornPainelSenha" && -x "$chamar" && -x "$rele" ]] \
  || fail_early "build the tree in $BIN first (cmake --build $BIN): the panel is installed from it"
ss -ltn 2>/dev/null | grep -q ':3050 ' || skip "no database server on 127.0.0.1:3050"
our_server_pid >/dev/null \
  || skip "the database server was not started by tools/firebird-start.sh: it may not be restarted here"

# ---- a private world
world soak || fail_early "no scratch folder under $base"
out="$tmp/painel.out"        # the panel's output, each line stamped with its arrival
calls="$tmp/chamadas"        # number, first try, try that succeeded, end
events="$tmp/quedas"         # CUT t | SILENT down up | RESTART down up
samples="$tmp/amostras"      # t rss_kb fds threads anon_kb
plog="$pdv/VornPainelSenha.log"
: >"$calls"; : >"$events"; : >"$samples"
panel_pid=""; xvfb_pid=""; agitator_pid=""; rele_pid=""
failures=()

cleanup() {
  [[ -n "$agitator_pid" ]] && kill "$agitator_pid" 2>/dev/null && wait "$agitator_pid" 2>/dev/null
  # whatever happened, the shared server is running again
  ss -ltn 2>/dev/null | grep -q ':3050 ' || bash "$SRC/tools/firebird-start.sh" >/dev/null 2>&1 \
    || echo "WARNING: could not restart the database server" >&2
  if [[ -n "$panel_pid" ]] && kill -0 "$panel_pid" 2>/dev/null; then
    kill "$panel_pid" 2>/dev/null
    for _ in $(seq 20); do kill -0 "$panel_pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$panel_pid" 2>/dev/null
  fi
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  [[ -n "$rele_pid" ]] && kill "$rele_pid" 2>/dev/null
  drop_world_db
  [[ -n "$KEEP" ]] && echo "kept: $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

now() { echo "$EPOCHREALTIME"; }

say "soak run: $DURATION s (warm-up $WARMUP s), cut every $CUT_EVERY s, silent link every $SILENCE_EVERY s ($SILENCE s), restart every $RESTART_EVERY s ($DOWN s down), seed $SEED"
say "database and installation in $tmp"
why=$(install_world) || fail_early "$why"
zw="$inst/ZabrelWin"
# the panel's link goes through our relay, told what to do through a pipe
mkfifo "$tmp/rele.ctl" || fail_early "no pipe for the relay"
"$rele" 127.0.0.1 3050 <>"$tmp/rele.ctl" >"$tmp/rele.porta" 2>&1 &
rele_pid=$!
exec {rele_fd}>"$tmp/rele.ctl"
for _ in $(seq 50); do [[ -s "$tmp/rele.porta" ]] && break; sleep 0.1; done
rele_porta=$(head -1 "$tmp/rele.porta")
[[ "$rele_porta" =~ ^[0-9]+$ ]] || fail_early "the relay did not start: $(cat "$tmp/rele.porta")"
rele_diz() { echo "$1" >&"$rele_fd"; }
printf '[Configuracoes]\r\nLojaPadrao=1\r\nServidor=127.0.0.1/%s\r\nPathDB=%s/\r\n[BancoDados]\r\nSenha=%s\r\n' \
  "$rele_porta" "$dbdir" "$VPS_FB_PASSWORD" >"$zw/Zabrel.Ini"
printf '[Configuracoes]\r\nPainel=1\r\nTerminal=8\r\n[Recursos]\r\nSemOperador=1\r\nPrazoServidor=%s\r\n' \
  "$PRAZO" >"$pdv/VornPainelSenha.Ini"

# ---- calls: numbers of our own, recorded one after another
next_number=5001
call() { # records the next call, retrying while the server is away; appends to $calls
  local n=$((next_number++)) first ok_start end tries=0
  first=$(now)
  while :; do
    ok_start=$(now)
    if timeout 20 "$chamar" --banco "$db" --numero "$n" --info "Soak $n" >/dev/null 2>&1; then break; fi
    ((++tries > 240)) && { failures+=("call $n could not be recorded for 2 minutes"); return 1; }
    sleep 0.5
  done
  end=$(now)
  echo "$n $first $ok_start $end" >>"$calls"
}

# ---- the panel's process
sample() { # t rss_kb fds threads anon_kb
  local rss thr fds anon
  rss=$(awk '/^VmRSS:/{print $2}' "/proc/$panel_pid/status" 2>/dev/null)
  # anonymous memory alone: the heap and stacks, without the pages of libraries and
  # fonts read in on first use
  anon=$(awk '/^RssAnon:/{print $2}' "/proc/$panel_pid/status" 2>/dev/null)
  thr=$(awk '/^Threads:/{print $2}' "/proc/$panel_pid/status" 2>/dev/null)
  # the client library opens its message file for an error text and closes it some
  # time later: it is no descriptor the panel holds
  fds=$(for f in /proc/"$panel_pid"/fd/*; do readlink "$f"; done 2>/dev/null | grep -vc '/firebird\.msg$')
  echo "$(now) ${rss:-0} $fds ${thr:-0} ${anon:-0}"
}
fd_list() { # what each descriptor is, sockets and pipes without their inode
  for f in /proc/"$panel_pid"/fd/*; do readlink "$f"; done 2>/dev/null | sed 's/:\[[0-9]*\]$//' | sort | uniq -c
}
windows_of_panel() { xdotool search --onlyvisible --pid "$panel_pid" 2>/dev/null | sort -u | wc -l; }
last_tela() { grep -E '^[0-9.]+ TELA ' "$out" | tail -1 | cut -d' ' -f3-; }
# waits (up to $2 s) until the display shows call $1 with no strip
wait_shown() {
  local end=$((SECONDS + $2))
  while ((SECONDS < end)); do
    [[ "$(last_tela)" == "$1|0" ]] && return 0
    alive "$panel_pid" || return 1
    sleep 0.2
  done
  return 1
}
# at rest: the last call on screen, no strip, its alert over; then one sample
sample_at_rest() {
  local last; last=$(tail -1 "$calls" | cut -d' ' -f1)
  wait_shown "$last" 30 || return 1
  sleep 6
  sample
}
watch_panel() { # a box or a second window means someone would have to climb up
  alive "$panel_pid" || { failures+=("the panel ended"); return 1; }
  local n; n=$(windows_of_panel)
  ((n <= 1)) || { failures+=("a second window came up: $(xdotool search --onlyvisible --pid "$panel_pid" getwindowname %@ 2>/dev/null | tr '\n' '|')"); return 1; }
  grep -qE '^[0-9.]+ BOX ' "$out" && { failures+=("a box came up: $(grep -E '^[0-9.]+ BOX ' "$out" | head -1 | cut -d' ' -f2-)"); return 1; }
  return 0
}

# ---- outages: run beside the calls, from $1 (epoch s) until $2
agitator() {
  local t0=$1 t_end=$2 next_cut next_restart next_silence t d u
  next_cut=$((t0 + CUT_EVERY)); next_restart=$((t0 + RESTART_EVERY)); next_silence=$((t0 + SILENCE_EVERY))
  while :; do
    t=$next_cut
    ((next_restart < t)) && t=$next_restart
    ((next_silence < t)) && t=$next_silence
    ((t + DOWN + SILENCE + 5 > t_end)) && break
    while (($(date +%s) < t)); do sleep 0.2; done
    if ((t == next_silence)); then
      d=$(now)
      rele_diz silenciar
      sleep "$SILENCE"
      rele_diz retomar
      echo "SILENT $d $(now)" >>"$events"
      next_silence=$((next_silence + SILENCE_EVERY))
      # what fell due meanwhile comes after it
      ((next_cut <= $(date +%s))) && next_cut=$(($(date +%s) + 5))
      ((next_restart <= $(date +%s))) && next_restart=$(($(date +%s) + 5))
    elif ((t == next_restart)); then
      d=$(now)
      if stop_server; then
        sleep "$DOWN"
        bash "$SRC/tools/firebird-start.sh" >/dev/null 2>&1 || { echo "ERROR restart" >>"$events"; break; }
        u=$(now)
        echo "RESTART $d $u" >>"$events"
      else
        echo "ERROR stop" >>"$events"; break
      fi
      next_restart=$((next_restart + RESTART_EVERY))
      # a cut due during the restart falls out
      ((next_cut <= $(date +%s) + 5)) && next_cut=$(($(date +%s) + CUT_EVERY))
    else
      d=$(now)
      if cut_attachments; then echo "CUT $d $(now)" >>"$events"; else echo "CUTFAIL $d" >>"$events"; fi
      next_cut=$((next_cut + CUT_EVERY))
    fi
  done
}

# ---- Xvfb and the panel
start_xvfb || fail_early "Xvfb did not start"

call || fail_early "the first call could not be recorded"
t_begin=$SECONDS
stamp() { while IFS= read -r l; do printf '%s %s\n' "$EPOCHREALTIME" "$l"; done; }
( cd "$run" && PDVZABREL_DIR="$pdv" VPS_TRACE_BOXES=1 VPS_TRACE_TELA=1 QT_QPA_PLATFORM=xcb \
    exec "$zw/VornPainelSenha" ) > >(stamp >"$out") 2>&1 &
panel_pid=$!
wait_shown 5001 30 || fail_early "the panel did not show the first call: $(tail -20 "$out")"
say "panel up (process $panel_pid)"

# ---- warm-up: calls, no outage; then the first sample at rest
pace() { # sleeps what is left of a random 1–3 s since $1 (epoch s with fraction)
  local want=$((1000 + RANDOM % 2001)) spent
  spent=$(awk -v a="$1" -v b="$(now)" 'BEGIN{printf "%d", (b - a) * 1000}')
  ((want > spent)) && sleep "$(awk -v w=$((want - spent)) 'BEGIN{printf "%.3f", w / 1000}')"
}
# The first outage costs the panel once (the client library loads its message texts,
# the strip is drawn the first time): one cut belongs to the warm-up.
warm_cut=$((t_begin + WARMUP / 2))
while ((SECONDS - t_begin < WARMUP)); do
  t=$(now); call || break; watch_panel || break
  if ((warm_cut && SECONDS >= warm_cut)); then
    d=$(now)
    if cut_attachments; then echo "CUT $d $(now)" >>"$events"; else echo "CUTFAIL $d" >>"$events"; fi
    warm_cut=0
  fi
  pace "$t"
done
first=""
((${#failures[@]} == 0)) && { first=$(sample_at_rest) || failures+=("the panel did not settle after the warm-up"); }
fd_list >"$tmp/fd-inicio"
[[ -n "$first" ]] && say "after warm-up: $(awk '{printf "RSS %d kB, %d descriptors, %d threads", $2, $3, $4}' <<<"$first")"
echo "$first" >>"$samples"

# ---- the long stretch
t_main=$(date +%s)
t_stop=$((t_main + DURATION - (SECONDS - t_begin)))
if ((${#failures[@]} == 0)); then
  agitator "$t_main" "$((t_stop - MARGIN))" &
  agitator_pid=$!
  next_sample=$((SECONDS + 30)); next_note=$((SECONDS + 60))
  while (($(date +%s) < t_stop)); do
    t=$(now); call || break; watch_panel || break
    if ((SECONDS >= next_sample)); then sample >>"$samples"; next_sample=$((SECONDS + 30)); fi
    if ((SECONDS >= next_note)); then
      say "$(wc -l <"$calls") calls, $(grep -c '^CUT ' "$events") cuts, $(grep -c '^SILENT ' "$events") silent links, $(grep -c '^RESTART ' "$events") restarts"
      next_note=$((SECONDS + 60))
    fi
    pace "$t"
  done
  wait "$agitator_pid" 2>/dev/null; agitator_pid=""
  grep -q '^ERROR' "$events" && failures+=("the database server could not be restarted: $(grep '^ERROR' "$events" | head -1)")
fi
last=""
if ((${#failures[@]} == 0)) && watch_panel; then
  last=$(sample_at_rest) || failures+=("the panel did not show the last call")
  watch_panel
fi
alive "$panel_pid" || failures+=("the panel ended")
fd_list >"$tmp/fd-fim"
echo "$last" >>"$samples"
t_total=$((SECONDS - t_begin))

# ---- what the trace shows
# Each call is shown (a display line with its number after it was first tried),
# superseded, or lost. Superseded: the first display after it shows a newer call, and
# no tick could have shown it first: the newer call was recorded less than a tick
# (plus slack) after it, or an outage lay between the two. Any other call is lost, as
# is one never shown. Our numbers only ever go up on screen.
verdict=$(awk -v calls="$calls" -v events="$events" -v slack="$TICK_SLACK" '
  BEGIN {
    while ((getline l < calls) > 0) {
      split(l, f, " "); n++; num[n] = f[1]; first[n] = f[2]; okst[n] = f[3]; endt[n] = f[4]; idx[f[1]] = n
    }
    while ((getline l < events) > 0) {
      split(l, f, " "); if (f[1] != "CUT" && f[1] != "SILENT" && f[1] != "RESTART") continue
      ne++; od[ne] = f[2]; oe[ne] = f[3]
    }
  }
  $2 == "TELA" {
    split($3, p, "|"); if (!(p[1] in idx)) next
    m++; ts[m] = $1; who[m] = idx[p[1]]; strip[m] = p[2]
  }
  function outage_between(a, b,   k) {
    for (k = 1; k <= ne; k++) if (od[k] < b && ow[k] > a) return 1
    return 0
  }
  END {
    # an outage lasts from its start until the first fresh display after its end
    for (k = 1; k <= ne; k++) {
      ow[k] = oe[k] + 2
      for (j = 1; j <= m; j++) if (ts[j] > oe[k] && strip[j] == "0") { if (ts[j] > ow[k]) ow[k] = ts[j]; break }
    }
    shown = sup = supout = lost = back = 0; lat_max = 0; nl = 0
    for (j = 2; j <= m; j++) if (who[j] < who[j - 1]) back++
    j = 1
    for (i = 1; i <= n; i++) {
      while (j <= m && (ts[j] <= first[i] || who[j] < i)) j++
      if (j > m) { lost++; lostlist = lostlist " " num[i] "(never shown)"; continue }
      if (who[j] == i) {
        shown++; lat = ts[j] - endt[i]; if (lat < 0) lat = 0
        if (!outage_between(first[i], ts[j])) { lats[++nl] = lat; if (lat > lat_max) lat_max = lat }
      } else if (outage_between(endt[i], okst[who[j]])) { sup++; supout++ }
      else if (okst[who[j]] - endt[i] < slack) sup++
      else { lost++; lostlist = lostlist " " num[i] "(skipped for " num[who[j]] ")" }
    }
    for (a = 2; a <= nl; a++) { v = lats[a]; b = a - 1; while (b >= 1 && lats[b] > v) { lats[b + 1] = lats[b]; b-- } lats[b + 1] = v }
    med = nl ? lats[int((nl + 1) / 2)] : 0
    printf "%d %d %d %d %d %d %.2f %.2f%s\n", n, shown, sup, supout, lost, back, med, lat_max, lostlist ? " lost:" lostlist : ""
  }' "$out")
read -r made shown superseded sup_outage lost backwards lat_med lat_max lost_list <<<"$verdict"

# outages survived: the panel alive at the end, and a call first tried after the outage's
# end was shown or superseded; the end (above) shows the last call with no strip
outages=$(awk -v calls="$calls" '
  BEGIN { while ((getline l < calls) > 0) { split(l, f, " "); n++; first[n] = f[2] } }
  $1 == "CUT" || $1 == "SILENT" || $1 == "RESTART" {
    k[$1]++; e = $3; ok = 0
    for (i = 1; i <= n; i++) if (first[i] > e) { ok = 1; break }
    if (ok) s[$1]++
  }
  END { printf "%d %d %d %d %d %d\n", k["CUT"], s["CUT"], k["SILENT"], s["SILENT"], k["RESTART"], s["RESTART"] }' "$events")
read -r cuts cuts_ok silences silences_ok restarts restarts_ok <<<"$outages"
lost_lines=$(grep -c 'Conexão com o servidor perdida' "$plog" 2>/dev/null); lost_lines=${lost_lines:-0}
back_lines=$(grep -c 'Conexão com o servidor restabelecida' "$plog" 2>/dev/null); back_lines=${back_lines:-0}
cut_fails=$(grep -c '^CUTFAIL' "$events")
[[ -n "$last" ]] || { cuts_ok=0; silences_ok=0; restarts_ok=0; }

((lost == 0)) || failures+=("$lost call(s) lost:${lost_list#lost:}")
((backwards == 0)) || failures+=("the display went back to an older call $backwards time(s)")
((cuts_ok == cuts && silences_ok == silences && restarts_ok == restarts)) \
  || failures+=("outages not survived: cuts $cuts_ok/$cuts, silent links $silences_ok/$silences, restarts $restarts_ok/$restarts")
((restarts > 0)) || failures+=("no server restart happened (run longer or restart more often)")
((silences > 0)) || failures+=("no silent link happened (run longer or silence more often)")
((lost_lines == back_lines)) || failures+=("the log has $lost_lines lost and $back_lines restored connections")

growth=""
if [[ -n "$first" && -n "$last" ]]; then
  read -r _ rss0 fd0 th0 an0 <<<"$first"; read -r _ rss1 fd1 th1 an1 <<<"$last"
  peak=$(awk 'NF >= 4 && $2 > p {p = $2} END {print p + 0}' "$samples")
  growth="RSS ${rss0} -> ${rss1} kB ($((rss1 - rss0)) kB, peak ${peak} kB; anonymous ${an0} -> ${an1} kB), descriptors $fd0 -> $fd1, threads $th0 -> $th1"
  ((fd1 <= fd0)) || failures+=("open descriptors grew from $fd0 to $fd1: $(diff "$tmp/fd-inicio" "$tmp/fd-fim" | grep '^[<>]' | tr '\n' ';')")
  ((th1 <= th0)) || failures+=("threads grew from $th0 to $th1")
  ((an1 - an0 < MAX_GROWTH_KB)) || failures+=("anonymous memory grew by $((an1 - an0)) kB (from $an0 kB)")
fi

echo
echo "== soak run: $t_total s ($((t_total / 60)) min), seed $SEED"
echo "calls made $made, shown $shown, superseded $superseded ($sup_outage across an outage), lost $lost"
echo "display delay after the insert, outside outages: median $lat_med s, max $lat_max s"
echo "outages survived: cuts $cuts_ok/$cuts, silent links $silences_ok/$silences (${SILENCE} s)," \
     "restarts $restarts_ok/$restarts (${DOWN} s down)," \
     "panel log: $lost_lines lost / $back_lines restored connections$( ((cut_fails)) && echo ", $cut_fails cut(s) not done")"
echo "panel process: ${growth:-not sampled}"
echo "FIGURES: ${t_total}s made=$made shown=$shown superseded=$superseded lost=$lost" \
     "cuts=$cuts_ok/$cuts silences=$silences_ok/$silences restarts=$restarts_ok/$restarts ${growth:+$(tr -d ',' <<<"$growth")}"
if ((${#failures[@]})); then
  for f in "${failures[@]}"; do echo "FAIL: $f" >&2; done
  echo "--- panel output (last lines):" >&2; tail -30 "$out" >&2
  [[ -s "$plog" ]] && { echo "--- panel log:" >&2; tail -30 "$plog" >&2; }
  exit 1
fi
echo "PASS"
