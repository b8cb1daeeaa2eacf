#!/usr/bin/env bash
# End to end with the display features of [Recursos] on (Escala, Ajustar, UmaPorVez,
# SemOperador): the installed panel under its own Xvfb at 1366 x 768, 1920 x 1080 and
# 3840 x 2160, against a fresh database on the local server. On the screenshots: the big
# number's ink grows with the screen by min(W / 1366, H / 768) (within 2 %), the row of
# previous calls spans the width. Five calls committed in one transaction are each shown
# big in turn, oldest first, ending on the newest (the panel's own display trace), and
# each sounds its own chime (counted on the PulseAudio null sink). At the last size, an
# exit question nobody answers goes away by itself after 30 s.
# Needs: VPS_SOURCE_DIR, VPS_BINARY_DIR (set by CTest). Exit 77 = skipped.
# VPS_E2E_TELAS="1366x768 1920x1080" runs fewer sizes; VPS_E2E_KEEP=1 keeps the folder.
set -uo pipefail

SRC="${VPS_SOURCE_DIR:?}"; BIN="${VPS_BINARY_DIR:?}"
source "$SRC/tests/e2e/lib.sh"

fail() { echo "FAIL: $*" >&2; [[ -s "${out:-}" ]] && { echo "--- panel output:" >&2; tail -n 40 "$out" >&2; }; exit 1; }

need Xvfb xdotool import convert isql-fb cmake awk od
[[ -x "$BIN/VornPainelSenha" ]] || fail "build VornPainelSenha first"
ss -ltn 2>/dev/null | grep -q ':3050 ' || skip "no Firebird server on 127.0.0.1:3050"
read -r -a telas <<<"${VPS_E2E_TELAS:-1366x768 1920x1080 3840x2160}"

world e2e-recursos || fail "no scratch folder under $base"
shots="$tmp/telas"; mkdir -p "$shots"
panel_pid=""; xvfb_pid=""; parec_pid=""; out=""

stop_panel() {
  stop_pid "$panel_pid"
  panel_pid=""
}
stop_xvfb() {
  [[ -n "$xvfb_pid" ]] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; }
  xvfb_pid=""
}
cleanup() {
  [[ -n "$parec_pid" ]] && kill "$parec_pid" 2>/dev/null
  stop_panel
  stop_xvfb
  drop_world_db
  [[ -n "${VPS_E2E_KEEP:-}" ]] && echo "kept: $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT

sql() { ISC_USER=SYSDBA ISC_PASSWORD="$VPS_FB_PASSWORD" timeout 30 isql-fb -q "$db" >/dev/null 2>&1 <<<"$1"; }

step "database and installation in $tmp"
why=$(install_world) || fail "$why"
printf '[Configuracoes]\r\nPainel=1\r\nTerminal=9\r\n[Recursos]\r\nSemOperador=1\r\nEscala=1\r\nAjustar=1\r\nUmaPorVez=1\r\nSegundosPorChamada=2\r\n' \
  >"$pdv/VornPainelSenha.Ini"
# One chime per call, so that the chimes on the sink count the calls.
sql "UPDATE CADPAINELSENHA SET PNL_QTDEALERTA = 1; COMMIT;" || fail "could not set one chime per call"

sound=0
if command -v parec >/dev/null && bash "$SRC/tools/pulse-start.sh" >/dev/null 2>&1 \
   && pactl list short sinks 2>/dev/null | grep -q nullsink; then
  sound=1
else
  echo "note: no PulseAudio null sink, the chimes are not counted"
fi

# ---- helpers
lines_out() { wc -l <"$out"; }
# waits for a trace line "TELA <pattern>|0" after line $2 of the output
wait_tela() {
  for _ in $(seq "${3:-300}"); do
    tail -n +"$(($2 + 1))" "$out" | grep -qE "^TELA $1\|" && return 0
    alive "$panel_pid" || return 1
    sleep 0.1
  done
  return 1
}
# the big numbers traced after line $1, in order, blank-separated, repeats merged
telas_after() { tail -n +"$(($1 + 1))" "$out" | sed -n 's/^TELA \(.*\)|[01]$/\1/p' | uniq | tr '\n' ' ' | sed 's/ $//'; }
# ink_box BEFORE AFTER X Y W H: "w h x y" of what changed between two screenshots inside
# that rectangle (x, y relative to the screen); "0 0 0 0" when nothing did
ink_box() {
  local r
  r=$(convert "$1" "$2" -compose difference -composite -crop "${5}x${6}+${3}+${4}" +repage \
        -colorspace gray -threshold 12% -format '%[fx:maxima.r] %@' info: 2>/dev/null) || { echo "0 0 0 0"; return; }
  local peak=${r%% *} box=${r#* }
  if [[ "$peak" == 0 || ! "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then echo "0 0 0 0"; return; fi
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} $((BASH_REMATCH[3] + $3)) $((BASH_REMATCH[4] + $4))"
}
# counts the chimes in a raw recording (s16le mono, 8 kHz) by 20 ms windows: a sound
# is what lies between 300 ms of quiet (peak below 1000), and it is a chime when it
# gets loud (peak above 5000); the fading tail of an earlier sound is none, and a short
# gap of a busy sound server does not split one
count_chimes() {
  od -An -v -td2 -w2 "$1" | awk '
    { s = $1 < 0 ? -$1 : $1; if (s > peak) peak = s; n++
      if (n == 160) {
        if (peak > 1000) {
          if (quiet >= 15) armed = 1
          quiet = 0
          if (armed && peak > 5000) { count++; armed = 0 }
        } else quiet++
        peak = 0; n = 0 } }
    BEGIN { quiet = 1000 } END { print count + 0 }'
}

ref_ink=""; ref_f=""
for tela in "${telas[@]}"; do
  W=${tela%x*}; H=${tela#*x}
  f=$(awk -v w="$W" -v h="$H" 'BEGIN { a = w / 1366; b = h / 768; printf "%.6f", a < b ? a : b }')
  step "$tela (factor $f)"
  sql "DELETE FROM SENHA; COMMIT;" || fail "could not empty SENHA"
  start_xvfb "$tela" || fail "Xvfb did not start at $tela"
  out="$tmp/painel-$tela.log"
  ( cd "$run" && PDVZABREL_DIR="$pdv" VPS_TRACE_BOXES=1 VPS_TRACE_TELA=1 QT_QPA_PLATFORM=xcb \
      exec "$zw/VornPainelSenha" ) >"$out" 2>&1 &
  panel_pid=$!
  win=""
  for _ in $(seq 120); do
    alive "$panel_pid" || fail "panel ended at start"
    win=$(xdotool search --onlyvisible --pid "$panel_pid" 2>/dev/null | head -1)
    [[ -n "$win" ]] && break; sleep 0.25
  done
  [[ -n "$win" ]] || fail "panel window did not appear"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [[ "${WIDTH}x${HEIGHT}" == "$tela" ]] || fail "the panel's window is ${WIDTH}x${HEIGHT} on a $tela screen"
  wait_tela '.*' 0 || fail "no display trace"
  sleep 1
  shot "$shots/$tela-0-vazio.png"

  # ---- one call: the big number alone, measured against the empty screen
  n0=$(lines_out)
  sql "INSERT INTO SENHA VALUES (1, 1, 1, '1234', NULL); COMMIT;" || fail "insert failed"
  wait_tela '1234' "$n0" || fail "the call 1234 was not displayed"
  sleep 1
  shot "$shots/$tela-1-chamada.png"
  # right of the centre, below the name line ("PEDIDO" for a call without a name) and
  # above the row of previous calls, there is the number alone (its arrow stands left
  # of it)
  y0=$(awk -v f="$f" 'BEGIN { printf "%d", 262 * f }'); y1=$(awk -v f="$f" 'BEGIN { printf "%d", 612 * f }')
  read -r iw ih ix iy < <(ink_box "$shots/$tela-0-vazio.png" "$shots/$tela-1-chamada.png" \
                            $((W / 2)) "$y0" $((W / 2)) $((y1 - y0)))
  ((ih > 0)) || fail "no ink of the big number on the $tela screenshot"
  echo "big number ink ${iw}x${ih} at +$ix+$iy"
  if [[ -z "$ref_ink" ]]; then
    ref_ink=$ih; ref_f=$f
  else
    awk -v h="$ih" -v r="$ref_ink" -v f="$f" -v rf="$ref_f" \
      'BEGIN { e = h / (r * f / rf); printf "ink height %d vs %d x %.3f: ratio %.4f\n", h, r, f / rf, e; exit !(e > 0.98 && e < 1.02) }' \
      || fail "the big number's ink does not scale with the screen"
  fi

  # ---- five calls in one transaction: each in turn, oldest first, one chime each
  sleep 3 # the first call's chime has ended
  if ((sound)); then
    parec -d nullsink.monitor --format=s16le --rate=8000 --channels=1 --raw >"$tmp/som.raw" 2>/dev/null &
    parec_pid=$!
    sleep 0.5
  fi
  n1=$(lines_out)
  sql "INSERT INTO SENHA VALUES (1, 1, 2, '1235', 'Ana Paula');
       INSERT INTO SENHA VALUES (1, 1, 3, '1236', 'Bruno');
       INSERT INTO SENHA VALUES (1, 1, 4, '1237', 'Carla Maria');
       INSERT INTO SENHA VALUES (1, 1, 5, '1238', 'Davi');
       INSERT INTO SENHA VALUES (1, 1, 6, '1239', 'Elisa');
       COMMIT;" || fail "the burst's insert failed"
  wait_tela '1239' "$n1" 400 || fail "the newest call of the burst was not displayed"
  sleep 3 # its chime, and nothing after it
  if ((sound)); then
    kill "$parec_pid" 2>/dev/null; wait "$parec_pid" 2>/dev/null; parec_pid=""
    chimes=$(count_chimes "$tmp/som.raw")
    echo "chimes on the sink: $chimes"
    ((chimes == 5)) || fail "$chimes chimes for a burst of 5 calls"
  fi
  seen=$(telas_after "$n1")
  echo "shown big in turn: $seen"
  [[ "$seen" == "1235 1236 1237 1238 1239" ]] || fail "the burst was shown as '$seen'"
  shot "$shots/$tela-2-rajada.png"
  # the row of previous calls: below the big number's box, across the screen
  y=$(awk -v f="$f" 'BEGIN { printf "%d", 660 * f }')
  read -r rw rh rx ry < <(ink_box "$shots/$tela-1-chamada.png" "$shots/$tela-2-rajada.png" 0 "$y" "$W" $((H - y)))
  echo "row ink from x $rx to $((rx + rw)) of $W"
  ((rw > 0)) || fail "no row of previous calls on the $tela screenshot"
  ((rx * 100 <= W * 12 && (rx + rw) * 100 >= W * 85)) || fail "the row does not span the width ($rx..$((rx + rw)) of $W)"
  grep -q '^BOX' "$out" && fail "a box came up: $(grep '^BOX' "$out")"

  if [[ "$tela" == "${telas[-1]}" ]]; then
    step "$tela: an exit question nobody answers"
    before=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort -u)
    xdotool mousemove "$(awk -v f="$f" 'BEGIN { printf "%d", 57 * f }')" "$(awk -v f="$f" 'BEGIN { printf "%d", 51 * f }')" click 1
    xdotool mousemove "$(awk -v f="$f" -v w="$W" 'BEGIN { printf "%d", w - 67 * f }')" "$(awk -v f="$f" 'BEGIN { printf "%d", 51 * f }')" click 1
    q=""
    for _ in $(seq 40); do
      q=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort -u | grep -vxF -f <(echo "$before") | head -1)
      [[ -n "$q" ]] && break; sleep 0.25
    done
    [[ -n "$q" ]] || fail "the exit question did not come up"
    t_q=$SECONDS
    sql "INSERT INTO SENHA VALUES (1, 1, 7, '1240', NULL); COMMIT;" || fail "insert failed"
    wait_tela '1240' 0 || fail "the call was not displayed behind the question"
    gone=0
    for _ in $(seq 180); do
      xdotool search --onlyvisible --name '' 2>/dev/null | grep -qxF "$q" || { gone=1; break; }
      sleep 0.25
    done
    ((gone)) || fail "the exit question still there $((SECONDS - t_q)) s on"
    ((SECONDS - t_q >= 28)) || fail "the exit question went after only $((SECONDS - t_q)) s"
    echo "the question closed by itself after about $((SECONDS - t_q)) s"
    sleep 1
    alive "$panel_pid" || fail "the panel ended: the question closed as OK"
  fi
  stop_panel
  stop_xvfb
done
echo "PASS"
