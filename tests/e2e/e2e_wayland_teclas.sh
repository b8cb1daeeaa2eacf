#!/usr/bin/env bash
# Boxes and the exit question under a Wayland kiosk compositor, answered by keys and
# clicks: the installed panel as cage's only client, a native Wayland client, with an
# operator (no SemOperador=1). Cases:
#   saida   the two corners clicked, the exit question on the screen at its own size
#           over the panel (cage maximizes a window that names no parent); Esc, and the
#           right arrow to "Cancelar" then Return, leave the panel on (the top-right
#           corner alone then asks nothing); Return on "Confirmar" ends it with code 0;
#   caixas  an output below 1366 x 768: its box at start; a call waiting at start and
#           a new one, whose alert file is missing: a box for each; each on the screen
#           and closed by its key, and the panel goes on (the call is shown);
#   config  no Painel/Terminal in the settings: the first-run dialog takes digits
#           (a letter typed is left out), Enter, F5, and the panel starts.
# cage 0.1.4 (Debian 12) offers no virtual keyboard or pointer (wtype: "Compositor does
# not support the virtual keyboard protocol"), and its headless backend has no input
# devices at all: cage runs on wlroots' X11 backend in an Xvfb of its own, whose output
# is that X window, and xdotool's keys and clicks reach cage's seat as a real keyboard's
# and mouse's. The screen is read from the compositor (grim), the text with tesseract.
# Needs: VPS_SOURCE_DIR, VPS_BINARY_DIR (set by CTest). Exit 77 = skipped.
# VPS_WL_CASOS="saida caixas" runs some of them (all by default); VPS_E2E_KEEP=1 keeps
# the folder.
set -uo pipefail

SRC="${VPS_SOURCE_DIR:?}"; BIN="${VPS_BINARY_DIR:?}"
source "$SRC/tests/e2e/lib.sh"

need cage grim Xvfb xdotool xwininfo tesseract convert compare isql-fb cmake
read -r -a casos <<<"${VPS_WL_CASOS:-saida caixas config}"

source "$SRC/tests/e2e/lib_wayland.sh"

wl_world e2e-wayland-teclas

stop_cage() {
  local p
  # the panel first, as a system stop asks it: cage ends with its client (on a stop of
  # its own, cage 0.1.4 aborts)
  for p in $(pgrep -u "$usuario" -f "^$zw/VornPainelSenha" 2>/dev/null); do kill "$p" 2>/dev/null; done
  if [[ -n "$cage_pid" ]]; then
    for _ in $(seq 50); do alive "$cage_pid" || break; sleep 0.1; done
  fi
  end_cage
}

alerta="$zw/PainelSenha/Alerta/chamada.wav"
[[ -s "$alerta" ]] || fail "installation lacks $alerta"
cp "$alerta" "$tmp/chamada.wav"

# start_x: an Xvfb for cage's X11 backend on the first free display from :81
# ($xvfb_pid, exported as DISPLAY)
start_x() {
  local n
  for n in $(seq 81 120); do
    [[ -e "/tmp/.X$n-lock" || -e "/tmp/.X11-unix/X$n" ]] && continue
    Xvfb ":$n" -screen 0 1600x900x24 -noreset -nolisten tcp >"$tmp/xvfb-$caso.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      DISPLAY=":$n" xwininfo -root >/dev/null 2>&1 && { export DISPLAY=":$n"; return 0; }
      alive "$xvfb_pid" || break
      sleep 0.1
    done
    # another server took that display first
    stop_pid "$xvfb_pid"; xvfb_pid=""
  done
  return 1
}

# ocr FILE [CROP]: the text tesseract reads on the screenshot (or a WxH+X+Y part of it),
# on one line
ocr() {
  convert "$1" ${2:+-crop "$2" +repage} -colorspace Gray -resize 200% png:- 2>/dev/null \
    | tesseract - - --psm 11 2>/dev/null | tr -s '\n' ' '
}
# ler FILE PATTERN: whether tesseract reads PATTERN (extended regular expression, any
# letter case; accents are read without them) on the screenshot: on the whole of it,
# or else on one of nine overlapping tiles of a quarter of it (a box's small text beside
# the panel's big number is lost on the whole). $lido: what it read.
ler() {
  local w h x y t
  lido=$(ocr "$1")
  grep -q -i -E "$2" <<<"$lido" && return 0
  w=$(identify -format '%w' "$1" 2>/dev/null) && h=$(identify -format '%h' "$1" 2>/dev/null) || return 1
  for y in 0 $((h / 4)) $((h / 2)); do
    for x in 0 $((w / 4)) $((w / 2)); do
      t=$(ocr "$1" "$((w / 2))x$((h / 2))+$x+$y")
      grep -q -i -E "$2" <<<"$t" && { lido="$t"; return 0; }
    done
  done
  return 1
}
# wait_text FILE PATTERN: polls the screenshot until PATTERN is read on it ($lido)
wait_text() {
  lido=""
  for _ in $(seq 30); do
    shot_wl "$1" && ler "$1" "$2" && return 0
    alive "$cage_pid" || return 1
    sleep 0.25
  done
  return 1
}
# the pixels that differ between two screenshots
diferenca() {
  local n; n=$(compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 | cut -d' ' -f1)
  [[ "$n" =~ ^[0-9]+$ ]] && echo "$n" || echo 999999
}
# the pixels that differ between two screenshots in their left quarter
diferenca_esquerda() {
  local w h
  w=$(identify -format '%w' "$1" 2>/dev/null) && h=$(identify -format '%h' "$1" 2>/dev/null) || { echo 999999; return; }
  convert "$1" -crop "$((w / 4))x$h+0+0" +repage "$tmp/esq-a.png" 2>/dev/null \
    && convert "$2" -crop "$((w / 4))x$h+0+0" +repage "$tmp/esq-b.png" 2>/dev/null || { echo 999999; return; }
  diferenca "$tmp/esq-a.png" "$tmp/esq-b.png"
}
# wait_like REF FILE: polls the screenshot until it is REF again (but for a few pixels)
wait_like() {
  for _ in $(seq 40); do
    shot_wl "$2" && (($(diferenca "$1" "$2") < 100)) && return 0
    sleep 0.25
  done
  return 1
}
# wait_out PATTERN [COUNT]: polls the panel's output (boxes, display trace) until
# PATTERN is on COUNT lines (1)
wait_out() {
  for _ in $(seq 150); do
    (($(grep -c -E "$1" "$out" 2>/dev/null) >= ${2:-1})) && return 0
    alive "$cage_pid" || return 1
    sleep 0.1
  done
  return 1
}

# start_cage [WxH]: cage on wlroots' X11 backend in an Xvfb of its own, its output the
# window's size (wlroots' 1024 x 768, or WxH). The panel, cage's client, starts only
# once the output has that size; its exit code goes to $rc_file, its output (boxes and
# display trace) to $out. Keys go to cage's window (the X input focus).
start_cage() {
  new_run
  start_x || fail "$caso: no X server for cage"
  partida="$tmp/partida-$caso"; rc_file="$tmp/rc-$caso"
  rm -f "$partida"; mkfifo -m 666 "$partida"
  : >"$rc_file"; chown "$usuario" "$rc_file"
  # shellcheck disable=SC2016
  como_exec "${limpo[@]}" XDG_RUNTIME_DIR="$xdg" DISPLAY="$DISPLAY" WLR_BACKENDS=x11 WLR_RENDERER=pixman \
    cage -- sh -c 'read -r _ <"$1"; shift 2; "$@"; echo "$?" >"$0"' "$rc_file" "$partida" - \
    env QT_QPA_PLATFORM=wayland VPS_TRACE_BOXES=1 "${painel[@]}" >"$out" 2>&1 &
  cage_pid=$!
  janela=""
  for _ in $(seq 100); do
    # the Xvfb's only window: cage's one output
    janela=$(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1; exit }')
    [[ -n "$janela" && -S "$xdg/wayland-0" ]] && break
    alive "$cage_pid" || break
    janela=""; sleep 0.1
  done
  [[ -n "$janela" ]] || fail "$caso: cage did not start: $(tail -n 5 "$out")"
  local tam="${1:-1024x768}" s=""
  xdotool windowsize "$janela" "${tam%x*}" "${tam#*x}" || fail "$caso: xdotool could not resize cage's output"
  for _ in $(seq 50); do
    shot_wl "$tmp/tamanho.png" && s=$(identify -format '%wx%h' "$tmp/tamanho.png" 2>/dev/null)
    [[ "$s" == "$tam" ]] && break
    sleep 0.1
  done
  [[ "$s" == "$tam" ]] || fail "$caso: cage's output is $s, not $tam"
  xdotool mousemove 1 1 windowfocus --sync "$janela" || fail "$caso: no input focus on cage's window"
  echo >"$partida"
}
# settings [LINE...]: the panel's settings with these [Configuracoes] lines; with an
# operator (no SemOperador=1)
settings() {
  { printf '[Configuracoes]\r\n'; [[ $# -gt 0 ]] && printf '%s\r\n' "$@"; } >"$pdv/VornPainelSenha.Ini"
  chown "$usuario" "$pdv/VornPainelSenha.Ini" 2>/dev/null || true
}
# the exit gesture's two corners, clicked (the exit areas' centres at 1366 x 768)
gesto() {
  xdotool mousemove 57 51 click 1 || fail "$caso: xdotool could not click"
  xdotool mousemove 1299 51 click 1
}
perguntas() { grep -c '^BOX Confirmar|Atenção|Deseja fechar o painel de senha?' "$out"; }
# the question asked (the Nth time) and on the screen
wait_pergunta() {
  wait_out '^BOX Confirmar\|Atenção\|Deseja fechar o painel de senha\?' "$1" \
    || fail "$caso: the exit question was not asked after the two corners ($(perguntas) asked)"
  wait_text "$shots/$caso-pergunta-$1.png" 'fechar o painel de senha' \
    || fail "$caso: the exit question is not on the screen (read '$lido'); kept $shots/$caso-pergunta-$1.png"
  echo "$caso: the question on the screen: '$lido'"
}

numero=500
for caso in "${casos[@]}"; do
  numero=$((numero + 11))
  case "$caso" in
  saida)
    # The hidden exit, clicked and answered by keys: Esc, and Cancelar (the right arrow
    # to it, then Return), leave the panel on, disarmed; Return on Confirmar ends it
    # with code 0.
    step "$caso: panel as cage's client, with an operator"
    settings 'Painel=1' 'Terminal=5'
    start_cage 1366x768
    wait_log 'Painel exibido' || fail "$caso: the panel was not shown; its log: $(cat "$log" 2>/dev/null)"
    call_on_screen "$numero" "$shots/$caso-antes.png"
    gesto
    wait_pergunta 1
    # at its own size, over the panel: the screen's left quarter is still the panel's
    n=$(diferenca_esquerda "$shots/$caso-antes.png" "$shots/$caso-pergunta-1.png")
    ((n < 100)) || fail "$caso: the question covers the panel's left quarter ($n pixels changed); kept $shots/$caso-pergunta-1.png"
    step "$caso: Esc answers Cancelar"
    xdotool key Escape
    wait_like "$shots/$caso-antes.png" "$shots/$caso-esc.png" \
      || fail "$caso: the question did not close on Esc; kept $shots/$caso-esc.png"
    alive "$cage_pid" && [[ ! -s "$rc_file" ]] || fail "$caso: the panel ended on Esc"
    # disarmed: the top-right corner alone asks nothing (the call after it is shown
    # without a question)
    xdotool mousemove 1299 51 click 1
    numero=$((numero + 1))
    call_on_screen "$numero" "$shots/$caso-canto.png"
    (($(perguntas) == 1)) || fail "$caso: the top-right corner alone asked again"
    step "$caso: the right arrow to Cancelar, Return"
    gesto
    wait_pergunta 2
    xdotool key Right Return
    wait_like "$shots/$caso-canto.png" "$shots/$caso-cancelar.png" \
      || fail "$caso: the question did not close on Cancelar; kept $shots/$caso-cancelar.png"
    alive "$cage_pid" && [[ ! -s "$rc_file" ]] || fail "$caso: the panel ended on Cancelar"
    grep -q 'Painel fechado' "$log" && fail "$caso: the log says the panel closed: $(grep 'Painel fechado' "$log")"
    step "$caso: Return answers Confirmar"
    gesto
    wait_pergunta 3
    xdotool key Return
    for _ in $(seq 100); do alive "$cage_pid" || break; sleep 0.1; done
    alive "$cage_pid" && fail "$caso: the panel is still running after Confirmar"
    [[ "$(cat "$rc_file")" == 0 ]] || fail "$caso: exit code '$(cat "$rc_file")' after Confirmar"
    grep -q 'Painel fechado pelo gesto de saída' "$log" || fail "$caso: the log does not say how it closed"
    echo "$caso: the panel ended with code 0: $(tail -n 1 "$log")"
    ;;
  caixas)
    # With an operator the boxes wait for a key. An output below 1366 x 768 gives its
    # box before the panel is shown (a styled box, closed by Esc: its button is no tab
    # stop). A missing alert file gives one for the call waiting at start (before the
    # panel is shown too) and one for each new call (a platform box: Return on its
    # OK). Each is on the screen, and the panel goes on after it with the call shown.
    step "$caso: an output of 1280 x 720, the alert file missing, call $numero waiting"
    settings 'Painel=1' 'Terminal=5'
    rm -f "$alerta"
    "$chamar" --banco "$db" --numero "$numero" --info "Maria" >/dev/null || fail "vps_chamar failed"
    start_cage 1280x720
    wait_out '^BOX Mensagem\|Atenção\|Resolução do monitor deve ser maior ou igual à 1366 X 768\.' \
      || fail "$caso: no box for the small output"
    wait_text "$shots/$caso-resolucao.png" 'Resolu[^ ]* do monitor.*1366' \
      || fail "$caso: the box is not on the screen (read '$lido'); kept $shots/$caso-resolucao.png"
    echo "$caso: the box on the screen: '$lido'"
    xdotool key Escape
    for n in 1 2; do
      if ((n == 2)); then
        numero=$((numero + 1))
        step "$caso: a new call, $numero, without its alert file"
        "$chamar" --banco "$db" --numero "$numero" --info "Maria" >/dev/null || fail "vps_chamar failed"
      fi
      wait_out '^BOX Error\|.*\|O arquivo de som não foi encontrado\.' "$n" \
        || fail "$caso: no box for the missing alert file (call $numero)"
      wait_text "$shots/$caso-som-$n.png" 'arquivo de som' \
        || fail "$caso: the sound box is not on the screen (read '$lido'); kept $shots/$caso-som-$n.png"
      echo "$caso: the box on the screen: '$lido'"
      ((n == 1)) && grep -q 'Painel exibido' "$log" && fail "$caso: the panel was shown before its boxes were answered"
      xdotool key Return
      # the box's end: the panel is shown after the ones at start
      ((n == 1)) && { wait_log 'Painel exibido' || fail "$caso: the panel was not shown after Return on its box"; }
      on_screen "$numero" "$shots/$caso-chamada-$n.png"
    done
    # and after the last one the poll goes on (an open box keeps it off): the next call
    # is shown, its alert file back
    cp "$tmp/chamada.wav" "$alerta"
    numero=$((numero + 1))
    step "$caso: call $numero, the alert file back"
    "$chamar" --banco "$db" --numero "$numero" --info "Maria" >/dev/null || fail "vps_chamar failed"
    wait_out "^TELA $numero\|" || fail "$caso: the panel did not poll on after Return on the box"
    on_screen "$numero" "$shots/$caso-chamada-3.png"
    (($(grep -c '^BOX' "$out") == 3)) || fail "$caso: boxes other than three: $(grep '^BOX' "$out")"
    ;;
  config)
    # The first start: no Painel/Terminal in the settings. The dialog takes digits
    # only, Enter moves to the next box, F5 saves; then the panel starts.
    step "$caso: settings without Painel and Terminal"
    settings
    start_cage 1366x768
    wait_text "$shots/$caso.png" 'Painel de Senha.*Terminal' \
      || fail "$caso: the first-run dialog is not on the screen (read '$lido'); kept $shots/$caso.png"
    echo "$caso: the dialog on the screen: '$lido'"
    xdotool type a1 && xdotool key Return && xdotool type 5 && xdotool key F5 \
      || fail "$caso: xdotool could not type"
    wait_log 'Painel exibido' || fail "$caso: the panel did not start after F5; its log: $(cat "$log" 2>/dev/null)"
    tr -d '\r' <"$pdv/VornPainelSenha.Ini" | grep -q -x 'Painel=1' \
      && tr -d '\r' <"$pdv/VornPainelSenha.Ini" | grep -q -x 'Terminal=5' \
      || fail "$caso: the dialog saved $(tr '\r\n' '  ' <"$pdv/VornPainelSenha.Ini")"
    grep -q '^BOX' "$out" && fail "$caso: a box came up: $(grep '^BOX' "$out")"
    call_on_screen "$numero" "$shots/$caso-chamada.png"
    ;;
  *) fail "unknown case $caso" ;;
  esac
  stop_cage
done
echo "PASS"
