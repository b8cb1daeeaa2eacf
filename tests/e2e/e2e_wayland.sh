#!/usr/bin/env bash
# End to end under a Wayland kiosk compositor: the installed panel as cage's only
# client. Cases:
#   wayland  a native Wayland client on a headless output (1280 x 720);
#   xcb      the same through Xwayland, where cage keeps the window at the output's
#            exact size;
#   modo     natively, on an output that changes its mode (1024 x 768, 1920 x 1080,
#            1280 x 720): the panel follows it;
#   saidas   natively, two outputs and [Recursos] Tela= naming the second;
#   vao      natively under sway (cage cannot add or take away outputs): with Tela=2
#            the second output goes away and another comes in its place; then a panel
#            started before the output it names moves to it when it comes (see
#            start_sway and the case for what sway 1.7 allows).
# A call made with vps_chamar must be on the compositor's screenshot (grim): the screen
# is not black and the big number reads back (tesseract) as the call's. The panel must
# say once in its log what Wayland does not allow it.
# Needs: VPS_SOURCE_DIR, VPS_BINARY_DIR (set by CTest). Exit 77 = skipped.
# VPS_WL_CASOS="wayland" runs some of them (all by default); VPS_E2E_KEEP=1 keeps the
# folder; VPS_WL_SHOT=FILE copies the native run's screenshot there.
set -uo pipefail

SRC="${VPS_SOURCE_DIR:?}"; BIN="${VPS_BINARY_DIR:?}"
source "$SRC/tests/e2e/lib.sh"

need cage grim Xwayland tesseract convert isql-fb cmake
read -r -a casos <<<"${VPS_WL_CASOS:-wayland xcb modo saidas}"
[[ " ${casos[*]} " == *" modo "* ]] && need Xvfb xdotool xwininfo
[[ " ${casos[*]} " == *" vao "* ]] && need sway swaymsg curl python3 shuf
source "$SRC/tests/e2e/lib_wayland.sh"

wl_world e2e-wayland

stop_cage() {
  end_cage "${dentro_pid:-}" "${fora_pid:-}"
  dentro_pid=""; fora_pid=""; wl_socket=""
}

# wait_lit FILE [OUTPUT]: polls the screenshot until a fifth of it is lit; fails if not
wait_lit() {
  luz=0
  for _ in $(seq 60); do
    shot_wl "$1" "${2:-}" && luz=$(lit "$1")
    ((luz >= 20)) && return 0
    sleep 0.5
  done
  return 1
}
# wait_shown: polls the panel's log until it says the panel is shown, as long as the
# other end-to-end tests give a panel on a busy machine
wait_shown() {
  for _ in $(seq 300); do
    grep -q 'Painel exibido' "$log" 2>/dev/null && return 0
    alive "$cage_pid" || break
    sleep 0.2
  done
  grep -q 'Painel exibido' "$log" 2>/dev/null
}
# start_cage PLATFORM [VAR=VALUE...]: cage (headless unless the variables say
# otherwise) with the panel as its client, on QT_QPA_PLATFORM=PLATFORM; waits until the
# panel is shown. The panel's output (with its display trace) goes to $out.
start_cage() {
  local plataforma="$1"; shift
  new_run
  como_exec "${limpo[@]}" XDG_RUNTIME_DIR="$xdg" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman "$@" cage -- env QT_QPA_PLATFORM="$plataforma" "${painel[@]}" >"$out" 2>&1 &
  cage_pid=$!
  if ! wait_shown; then
    # a compositor that cannot start here is not the panel's fault
    grep -q -i -E 'failed to (create|start) (backend|renderer|xwayland)|unable to|could not' "$out" \
      && ! [[ -e "$xdg/wayland-0" ]] && skip "cage cannot run here: $(head -c 300 "$out")"
    fail "$caso: the panel was not shown; its log: $(cat "$log" 2>/dev/null)"
  fi
}
# start_sway N: sway with N outputs that come and go at run time, and the panel as its
# client ($cage_pid, as under cage). sway 1.7's headless outputs can be added
# (create_output) but not taken away ("output X disable" keeps wl_output's global, so
# a client never hears of it): the outputs are windows of an outer headless sway
# (wlroots' Wayland backend, WL-1, WL-2...), and closing one there destroys it. The
# inner sway's runtime folder is $xdg, its socket $wl_socket.
start_sway() {
  new_run
  fora="$tmp/xdg-$caso-fora"
  mkdir -p "$fora"; chmod 700 "$fora"; chown "$usuario" "$fora"
  # the outer sway's windows (the inner outputs) float at a fixed size, one over another
  printf '%s\n' 'xwayland disable' 'default_border none' \
    'for_window [app_id="wlroots"] floating enable, resize set 1280 720' >"$tmp/sway-fora.conf"
  # Tela= does not take a Wayland client to its output: the compositor puts the
  # panel's workspace there, or on WL-3, the output that takes WL-2's place
  printf '%s\n' 'xwayland disable' 'default_border none' 'workspace 2 output WL-2 WL-3' \
    'assign [app_id="VornPainelSenha"] workspace 2' >"$tmp/sway.conf"
  chmod 644 "$tmp/sway-fora.conf" "$tmp/sway.conf"
  local base_env=("${limpo[@]}" WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
  como_exec "${base_env[@]}" XDG_RUNTIME_DIR="$fora" WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=1 \
    sway -c "$tmp/sway-fora.conf" >"$tmp/sway-fora-$caso.log" 2>&1 &
  fora_pid=$!
  local s=""
  for _ in $(seq 100); do
    s=$(cd "$fora" && ls wayland-? 2>/dev/null | head -n 1)
    [[ -n "$s" && -S "$fora/sway-ipc.$(id -u "$usuario").$fora_pid.sock" ]] && break
    alive "$fora_pid" || break; s=""; sleep 0.1
  done
  [[ -n "$s" ]] || fail "$caso: the outer sway did not start: $(tail -n 5 "$tmp/sway-fora-$caso.log")"
  como_exec "${base_env[@]}" XDG_RUNTIME_DIR="$xdg" WAYLAND_DISPLAY="$fora/$s" WLR_BACKENDS=wayland \
    WLR_WL_OUTPUTS="$1" sway -c "$tmp/sway.conf" >"$tmp/sway-$caso.log" 2>&1 &
  dentro_pid=$!
  wl_socket=""
  for _ in $(seq 100); do
    wl_socket=$(cd "$xdg" && ls wayland-? 2>/dev/null | head -n 1)
    [[ -n "$wl_socket" && -S "$xdg/sway-ipc.$(id -u "$usuario").$dentro_pid.sock" ]] && break
    alive "$dentro_pid" || break; wl_socket=""; sleep 0.1
  done
  [[ -n "$wl_socket" ]] || fail "$caso: sway did not start: $(tail -n 5 "$tmp/sway-$caso.log")"
  como_exec "${limpo[@]}" XDG_RUNTIME_DIR="$xdg" WAYLAND_DISPLAY="$wl_socket" QT_QPA_PLATFORM=wayland \
    "${painel[@]}" >"$out" 2>&1 &
  cage_pid=$!
  wait_shown || fail "$caso: the panel was not shown; its log: $(cat "$log" 2>/dev/null)"
}
# sway_msg DIR PID ARG...: swaymsg to the sway of that runtime folder and process
sway_msg() {
  local d="$1" p="$2"; shift 2
  como env XDG_RUNTIME_DIR="$d" SWAYSOCK="$d/sway-ipc.$(id -u "$usuario").$p.sock" swaymsg "$@"
}
# saude_tela [FIELD]: the status endpoint's "tela" object (or one field of it), as JSON
saude_tela() {
  curl -s --max-time 5 "http://127.0.0.1:$porta/saude" 2>/dev/null | python3 -c '
import json, sys
try:
    t = json.load(sys.stdin)["tela"]
except Exception:
    sys.exit(1)
print(json.dumps(t.get(sys.argv[1]) if len(sys.argv) > 1 else t))' "$@"
}
# wait_saude FIELD JSON: polls /saude until the field is that value
wait_saude() {
  for _ in $(seq 50); do
    [[ "$(saude_tela "$1")" == "$2" ]] && return 0
    sleep 0.1
  done
  return 1
}
# settings [LINE...]: the panel's settings for the next case, with these [Recursos] lines.
# Nobody can answer a box in a kiosk: unattended mode, as such a panel is set up.
settings() {
  { printf '[Configuracoes]\r\nPainel=1\r\nTerminal=5\r\n[Recursos]\r\nSemOperador=1\r\n'
    [[ $# -gt 0 ]] && printf '%s\r\n' "$@"; } >"$pdv/VornPainelSenha.Ini"
  chown "$usuario" "$pdv/VornPainelSenha.Ini" 2>/dev/null || true
}
# the panel's notice of what Wayland does not allow: once natively, never through
# Xwayland
check_notice() {
  local n; n=$(grep -c 'Wayland' "$log")
  if [[ "$1" == wayland ]]; then
    ((n == 1)) || fail "$caso: $n log lines about Wayland, 1 expected"
  else
    ((n == 0)) || fail "$caso: a Wayland notice through Xwayland: $(grep Wayland "$log")"
  fi
}

numero=400
for caso in "${casos[@]}"; do
  numero=$((numero + 11))
  case "$caso" in
  wayland | xcb)
    # the output as the compositor starts it, as a native client and through Xwayland
    step "$caso: panel as cage's client"
    settings
    start_cage "$caso"
    check_notice "$caso"
    # the panel on the screen first, so that the calls are updates of a shown panel
    f="$shots/$caso-inicio.png"
    wait_lit "$f" || fail "$caso: the screen is black before any call ($luz% lit); kept $f"
    # two calls: every new picture must reach the screen, not only one of them
    call_on_screen "$numero" "$shots/$caso.png"
    numero=$((numero + 1))
    call_on_screen "$numero" "$shots/$caso-2.png"
    [[ "$caso" == wayland && -n "${VPS_WL_SHOT:-}" ]] && cp -f "$shots/$caso.png" "$VPS_WL_SHOT"
    ;;
  modo)
    # An output that changes its mode. cage 0.1.4 offers no output management
    # (wlr-randr: "compositor doesn't support wlr-output-management-unstable-v1"), and
    # a headless output keeps its size; on wlroots' X11 backend the output is an X
    # window whose size is the output's mode, so cage runs in an Xvfb of its own and
    # xdotool resizes that window: the panel sees wl_output's mode change as a
    # compositor's output that is set to another resolution.
    step "$caso: panel on cage's X11 output, which changes its mode"
    settings
    start_xvfb 2000x1200 || fail "Xvfb did not start"
    start_cage wayland WLR_BACKENDS=x11 DISPLAY="$DISPLAY"
    check_notice wayland
    janela=""
    for _ in $(seq 50); do
      # the Xvfb's only window: cage's one output (wlroots gives it no name)
      janela=$(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1; exit }')
      [[ -n "$janela" ]] && break; sleep 0.1
    done
    [[ -n "$janela" ]] || fail "$caso: no X window of cage's output"
    wait_lit "$shots/$caso-inicio.png" || fail "$caso: the screen is black before any change"
    for tela in 1920x1080 1280x720; do
      W=${tela%x*}; H=${tela#*x}
      step "$caso: the output becomes $tela"
      xdotool windowsize "$janela" "$W" "$H" || fail "xdotool could not resize cage's output"
      wait_log "Tela X11-1: $W x $H em 0,0" || fail "$caso: the panel did not follow the output to $tela"
      # the window covers the output, one row below its edge (the display trace)
      for _ in $(seq 50); do grep -q "^JANELA ${W}x$((H + 1))+" "$out" && break; sleep 0.1; done
      grep -q "^JANELA ${W}x$((H + 1))+" "$out" \
        || fail "$caso: the window is not ${W}x$((H + 1)): $(grep '^JANELA' "$out" | tail -n 3)"
      numero=$((numero + 1))
      call_on_screen "$numero" "$shots/$caso-$tela.png"
      [[ "$(identify -format '%wx%h' "$shots/$caso-$tela.png")" == "$tela" ]] \
        || fail "$caso: the screenshot is not $tela"
    done
    ;;
  saidas)
    # Two outputs, and Tela= naming the second by the name Wayland gives it: the panel
    # finds it among the screens (no "não existe" line) and says that it cannot take
    # itself there. Where cage 0.1.4 shows it is not checked: it makes both outputs one
    # area, maximizes the window over both, and after the panel takes one output's
    # size back it shows a stale, shifted picture on them.
    step "$caso: two outputs, [Recursos] Tela=HEADLESS-2"
    settings 'Tela=HEADLESS-2'
    start_cage wayland WLR_HEADLESS_OUTPUTS=2
    check_notice wayland
    grep -q 'Tela=HEADLESS-2 não leva o painel a essa saída' "$log" \
      || fail "$caso: the Wayland notice does not name Tela=HEADLESS-2: $(grep Wayland "$log")"
    grep -q 'não existe' "$log" && fail "$caso: HEADLESS-2 is not among the screens: $(grep 'não existe' "$log")"
    # the window takes the named output's size, one row below its edge
    grep -q '^JANELA 1280x721+' "$out" || fail "$caso: the window is not 1280x721: $(grep '^JANELA' "$out")"
    ;;
  vao)
    # Outputs that come and go under sway (start_sway): with Tela=2 the panel is on the
    # second output; that output goes away (its window in the outer sway closed), the
    # panel stays, polling, and says so; another output comes in its place (wlroots
    # numbers every new output: WL-3), second in the list again, and the panel is on it
    # with the latest call. Then a panel started before the output it names (one
    # output, Tela=WL-2) moves to it when it comes. sway 1.7 aborts when a window
    # appears without any output, so the panel is never started without one.
    porta=""
    for p in $(shuf -i 20000-40000 -n 20); do
      ss -ltn 2>/dev/null | grep -q ":$p " || { porta=$p; break; }
    done
    [[ -n "$porta" ]] || fail "$caso: no free port for the status endpoint"
    step "$caso: sway, outputs WL-1 and WL-2, [Recursos] Tela=2"
    settings 'Tela=2' "Status=127.0.0.1:$porta"
    start_sway 2
    check_notice wayland
    grep -q 'não existe' "$log" \
      && fail "$caso: the second output is not among the screens: $(grep 'não existe' "$log")"
    call_on_screen "$numero" "$shots/$caso-WL-2.png" WL-2
    shot_wl "$shots/$caso-WL-1-antes.png" WL-1 || fail "$caso: grim took no screenshot of WL-1"
    wait_saude saida '"WL-2"' && wait_saude tela_ausente false \
      || fail "$caso: /saude does not say WL-2: $(saude_tela)"

    step "$caso: WL-2 goes away"
    sway_msg "$fora" "$fora_pid" '[title="wlroots - WL-2"] kill' >/dev/null \
      || fail "$caso: the outer sway did not close WL-2"
    wait_log 'A tela 2 de \[Recursos\] Tela= saiu' || fail "$caso: no log line for the output gone"
    wait_saude tela_ausente true || fail "$caso: /saude does not say the output is gone: $(saude_tela)"
    numero=$((numero + 1))
    "$chamar" --banco "$db" --numero "$numero" --info "Maria" >/dev/null || fail "vps_chamar failed"
    for _ in $(seq 150); do grep -q "^TELA $numero|" "$out" && break; sleep 0.1; done
    grep -q "^TELA $numero|" "$out" || fail "$caso: the panel stopped polling while its output was gone"
    alive "$cage_pid" || fail "$caso: the panel ended when its output went away"
    # WL-1 still shows what it showed: sway moves the gone output's workspace, with the
    # panel, onto WL-1 but does not show it there
    shot_wl "$shots/$caso-WL-1.png" WL-1 || fail "$caso: grim took no screenshot of WL-1"
    n=$(compare -metric AE -fuzz 8% "$shots/$caso-WL-1-antes.png" "$shots/$caso-WL-1.png" null: 2>&1 \
      | cut -d' ' -f1)
    [[ "$n" == 0 ]] \
      || fail "$caso: WL-1 changed ($n pixels) while WL-2 was gone; kept $shots/$caso-WL-1.png"
    echo "$caso: WL-2 gone: WL-1 unchanged; /saude: $(saude_tela)"

    step "$caso: WL-3 comes in its place"
    sway_msg "$xdg" "$dentro_pid" create_output >/dev/null \
      || fail "$caso: sway did not create an output"
    wait_log 'A tela 2 de \[Recursos\] Tela= apareceu' || fail "$caso: no log line for the output back"
    wait_log 'Tela WL-3: ' || fail "$caso: the panel did not take WL-3's area"
    wait_saude tela_ausente false && wait_saude saida '"WL-3"' \
      || fail "$caso: /saude does not say WL-3: $(saude_tela)"
    on_screen "$numero" "$shots/$caso-WL-3.png" WL-3
    stop_cage

    step "$caso: sway with WL-1 only, [Recursos] Tela=WL-2"
    settings 'Tela=WL-2'
    start_sway 1
    grep -q 'A tela WL-2 de \[Recursos\] Tela= não existe' "$log" \
      || fail "$caso: no log line for the output not there: $(cat "$log")"
    sway_msg "$xdg" "$dentro_pid" create_output >/dev/null || fail "$caso: sway did not create an output"
    wait_log 'A tela WL-2 de \[Recursos\] Tela= apareceu' || fail "$caso: the panel did not move to WL-2"
    wait_log 'Tela WL-2: ' || fail "$caso: the panel did not take WL-2's area"
    numero=$((numero + 1))
    call_on_screen "$numero" "$shots/$caso-depois.png" WL-2
    ;;
  *) fail "unknown case $caso" ;;
  esac
  stop_cage
done
echo "PASS"
