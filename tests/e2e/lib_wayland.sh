# Shared by the end-to-end scripts that run the installed panel as a Wayland
# compositor's client: the ordinary user both run as, the world they run in, the
# compositor's screenshots and the big number read back from them. Sourced after lib.sh,
# once the script has checked its tools; wants $caso set to the case being run.

# fail TEXT: ends the run, with the end of the panel's output (less the line that
# wlroots' X11 backend writes for many a frame)
fail() {
  echo "FAIL: $*" >&2
  [[ -s "${out:-}" ]] && { echo "--- panel output:" >&2; grep -v 'Basic output test failed' "$out" | tail -n 40 >&2; }
  exit 1
}

chamar="$BIN/tools/chamar/vps_chamar"
[[ -x "$BIN/VornPainelSenha" && -x "$chamar" ]] || fail "build vps_instalacao first"
ss -ltn 2>/dev/null | grep -q ':3050 ' || skip "no Firebird server on 127.0.0.1:3050"
[[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ]] \
  || ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 \
  || skip "qt6-wayland not installed"

# cage refuses to run as root: the panel and the compositor run as an ordinary user
usuario="$(id -un)"
if [[ $(id -u) -eq 0 ]]; then
  usuario="${VPS_WL_USUARIO:-nobody}"
  id "$usuario" >/dev/null 2>&1 || skip "no user $usuario to run cage as"
  command -v setpriv >/dev/null || skip "setpriv not installed"
fi
# Xwayland, started by cage as that user, accepts only a socket folder of root's; one
# it created itself would stand in the way of every later X server
if [[ $(id -u) -eq 0 && ! -d /tmp/.X11-unix ]]; then
  install -d -m 1777 -o root -g root /tmp/.X11-unix
fi
# como CMD...: CMD as that user, in this very process (its pid is CMD's)
como() {
  if [[ $(id -u) -eq 0 ]]; then
    setpriv --reuid="$usuario" --regid="$(id -g "$usuario")" --init-groups -- "$@"
  else
    "$@"
  fi
}
# como_exec CMD...: the same, in place of the calling (sub)shell
como_exec() {
  if [[ $(id -u) -eq 0 ]]; then
    exec setpriv --reuid="$usuario" --regid="$(id -g "$usuario")" --init-groups -- "$@"
  fi
  exec "$@"
}
# lock files and sockets that an Xwayland of this user left behind when it ended
clear_xwayland() {
  local f p n
  for f in /tmp/.X*-lock; do
    [[ -f "$f" && "$(stat -c %U "$f")" == "$usuario" ]] || continue
    p=$(tr -cd '0-9' <"$f")
    [[ -n "$p" ]] && kill -0 "$p" 2>/dev/null && continue
    n=${f#/tmp/.X}; n=${n%-lock}
    rm -f "$f" "/tmp/.X11-unix/X$n"
  done
}

# wl_world NAME: lib.sh's world, installed and the user's, taken down at exit (the
# script's stop_cage first); the user's home $casa, the screenshots' folder $shots, the
# panel's log $log. $limpo starts a command in a clean environment with that home, in
# $run; $painel is the installed panel with its display trace and no sound server, to
# follow env and the variables a case adds.
wl_world() {
  world "$1" || fail "no scratch folder under $base"
  out=""; cage_pid=""; xvfb_pid=""
  trap cleanup EXIT
  step "database and installation in $tmp"
  local why
  why=$(install_world) || fail "$why"
  casa="$tmp/casa"; shots="$tmp/telas"
  mkdir -p "$casa" "$shots"
  chown -R "$usuario" "$run" "$pdv" "$casa" "$shots" 2>/dev/null || true
  log="$pdv/VornPainelSenha.log"
  limpo=(env -i -C "$run" PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$casa" LANG=C.UTF-8)
  # A sanitizer build keeps its options. Its leak check stays off here: at exit Qt's
  # Wayland client leaves blocks of libwayland-client and of a module already unloaded
  # (which no suppression can name); the same code's leaks are checked on X11 and
  # offscreen.
  [[ -n "${ASAN_OPTIONS:-}" ]] && limpo+=("ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0")
  [[ -n "${UBSAN_OPTIONS:-}" ]] && limpo+=("UBSAN_OPTIONS=$UBSAN_OPTIONS")
  painel=(PDVZABREL_DIR="$pdv" VPS_TRACE_TELA=1 PULSE_SERVER=unix:/nonexistent "$zw/VornPainelSenha")
}
cleanup() {
  stop_cage
  drop_world_db
  [[ -n "${VPS_E2E_KEEP:-}" ]] && echo "kept: $tmp" || rm -rf "$tmp"
}

# new_run: the case's panel output file $out, its log gone, no instance file of an
# earlier panel in $run, and a runtime folder of the case's own for its compositor
# ($xdg, the user's: grim reaches that compositor's socket there)
new_run() {
  out="$tmp/painel-$caso.log"
  rm -f "$log" "$run"/ATIVO_*
  xdg="$tmp/xdg-$caso"
  mkdir -p "$xdg"; chmod 700 "$xdg"; chown "$usuario" "$xdg"
}
# end_cage [PID...]: cage ($cage_pid), then these (compositors it ran under), then the X
# server ($xvfb_pid); what a compositor that ended abruptly leaves behind goes too
end_cage() {
  local p
  for p in "$cage_pid" "$@"; do stop_pid "$p" 50; done
  cage_pid=""
  stop_pid "$xvfb_pid"
  xvfb_pid=""
  # its client: ours, by its path
  for p in $(pgrep -u "$usuario" -f "^$zw/VornPainelSenha" 2>/dev/null); do kill -9 "$p" 2>/dev/null; done
  clear_xwayland
}

# shot_wl FILE [OUTPUT]: the compositor's screen (or one of its outputs) as it is now:
# cage's on wayland-0, sway's on $wl_socket
shot_wl() {
  como env XDG_RUNTIME_DIR="$xdg" WAYLAND_DISPLAY="${wl_socket:-wayland-0}" \
    grim ${2:+-o "$2"} "$1" 2>/dev/null
}
# the share of pixels that are not (nearly) black, in per cent
lit() {
  convert "$1" -colorspace Gray -threshold 6% -format '%[fx:round(100*mean)]' info: 2>/dev/null || echo 0
}
# the digits tesseract reads in the big number's area (the middle of the screen: at
# 1280 x 720, 720 x 330 from 385,235, and as much of any other size)
digits() {
  local w h
  w=$(identify -format '%w' "$1" 2>/dev/null) && h=$(identify -format '%h' "$1" 2>/dev/null) || return
  # white digits on the dark picture: black on white for tesseract, the arrow left out
  convert "$1" -crop "$((w * 720 / 1280))x$((h * 330 / 720))+$((w * 385 / 1280))+$((h * 235 / 720))" \
    +repage -colorspace Gray -threshold 75% -negate -bordercolor white -border 20 "$1.ocr.png" 2>/dev/null || return
  # tesseract reads some of these big digits wrong at one size and right at another (a
  # bold 448 as 443 at full size): both readings, either may hold the number
  local a b
  a=$(tesseract "$1.ocr.png" - --psm 7 -c tessedit_char_whitelist=0123456789 2>/dev/null | tr -cd '0-9')
  b=$(convert "$1.ocr.png" -resize 33% png:- 2>/dev/null \
    | tesseract - - --psm 7 -c tessedit_char_whitelist=0123456789 2>/dev/null | tr -cd '0-9')
  echo "$a${b:+ $b}"
}
# call_on_screen NUMBER FILE [OUTPUT]: records the call and polls the screenshot until
# it is lit and shows the number ($luz, $lido); fails if it does not
call_on_screen() {
  step "$caso: call $1"
  "$chamar" --banco "$db" --numero "$1" --info "Maria" >/dev/null || fail "vps_chamar failed"
  # the panel's own trace first: screenshots (and their reading) are slow
  for _ in $(seq 150); do
    grep -q "^TELA $1|" "$out" && break
    alive "$cage_pid" || break
    sleep 0.1
  done
  on_screen "$@"
}
# on_screen NUMBER FILE [OUTPUT]: polls the screenshot until it is lit and shows the
# number ($luz, $lido); fails if it does not
on_screen() {
  lido=""; luz=0
  for _ in $(seq 60); do
    shot_wl "$2.tmp" "${3:-}" && mv -f "$2.tmp" "$2"
    if [[ -s "$2" ]]; then
      luz=$(lit "$2"); lido=$(digits "$2")
      ((luz >= 20)) && [[ "$lido" == *"$1"* ]] && break
    fi
    alive "$cage_pid" || break
    sleep 0.5
  done
  [[ -s "$2" ]] || fail "$caso: grim took no screenshot"
  echo "$caso: ${3:+$3, }$(identify -format '%wx%h' "$2"), $luz% of the screen lit, number read: '$lido'"
  ((luz >= 20)) || fail "$caso: the screen is black ($luz% lit); kept $2"
  [[ "$lido" == *"$1"* ]] || fail "$caso: the call $1 is not on the screen (read '$lido'); kept $2"
}
# wait_log PATTERN: polls the panel's log for a line (extended regular expression)
wait_log() {
  for _ in $(seq 150); do
    grep -q -E "$1" "$log" 2>/dev/null && return 0
    alive "$cage_pid" || return 1
    sleep 0.1
  done
  return 1
}
