#!/usr/bin/env bash
# End to end under a Wayland kiosk compositor: the installed panel as cage's only
# client on a headless output (1280 x 720), once as a native Wayland client and once
# through Xwayland. A call made with vps_chamar must be on cage's screenshot (grim):
# the screen is not black and the big number reads back (tesseract) as the call's.
# The panel must say once in its log what Wayland does not allow it.
# Through Xwayland, cage 0.1.4 (Debian 12) shows only the panel's first picture, not
# the call made after it: that half fails until the panel's updates get through, so
# CTest runs the native half alone (VPS_WL_PLATAFORMAS=wayland).
# Needs: VPS_SOURCE_DIR, VPS_BINARY_DIR (set by CTest). Exit 77 = skipped.
# VPS_WL_PLATAFORMAS="wayland" runs one of them; VPS_E2E_KEEP=1 keeps the folder;
# VPS_WL_SHOT=FILE copies the native run's screenshot there.
set -uo pipefail

SRC="${VPS_SOURCE_DIR:?}"; BIN="${VPS_BINARY_DIR:?}"
source "$SRC/tests/e2e/lib.sh"

fail() { echo "FAIL: $*" >&2; [[ -s "${out:-}" ]] && { echo "--- panel output:" >&2; tail -n 40 "$out" >&2; }; exit 1; }

need cage grim Xwayland tesseract convert isql-fb cmake
chamar="$BIN/tools/chamar/vps_chamar"
[[ -x "$BIN/VornPainelSenha" && -x "$chamar" ]] || fail "build vps_instalacao first"
ss -ltn 2>/dev/null | grep -q ':3050 ' || skip "no Firebird server on 127.0.0.1:3050"
[[ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ]] \
  || ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 \
  || skip "qt6-wayland not installed"
read -r -a plataformas <<<"${VPS_WL_PLATAFORMAS:-wayland xcb}"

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

world e2e-wayland || fail "no scratch folder under $base"
out=""; cage_pid=""

stop_cage() {
  if [[ -n "$cage_pid" ]] && kill -0 "$cage_pid" 2>/dev/null; then
    kill "$cage_pid" 2>/dev/null
    for _ in $(seq 50); do alive "$cage_pid" || break; sleep 0.1; done
    kill -9 "$cage_pid" 2>/dev/null
  fi
  [[ -n "$cage_pid" ]] && wait "$cage_pid" 2>/dev/null
  cage_pid=""
  # a compositor that ended abruptly leaves its client behind: ours, by its path
  local p
  for p in $(pgrep -u "$usuario" -f "^$zw/VornPainelSenha" 2>/dev/null); do kill -9 "$p" 2>/dev/null; done
  clear_xwayland
}
cleanup() {
  stop_cage
  drop_world_db
  [[ -n "${VPS_E2E_KEEP:-}" ]] && echo "kept: $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT

step "database and installation in $tmp"
why=$(install_world) || fail "$why"
zw="$inst/ZabrelWin"
printf '[Configuracoes]\r\nLojaPadrao=1\r\nServidor=127.0.0.1\r\nPathDB=%s/\r\n' "$dbdir" >"$zw/Zabrel.Ini"
# Nobody can answer a box in a kiosk: unattended mode, as such a panel is set up.
printf '[Configuracoes]\r\nPainel=1\r\nTerminal=5\r\n[Recursos]\r\nSemOperador=1\r\n' \
  >"$pdv/VornPainelSenha.Ini"
casa="$tmp/casa"; shots="$tmp/telas"
mkdir -p "$casa" "$shots"
chown -R "$usuario" "$run" "$pdv" "$casa" "$shots" 2>/dev/null || true
log="$pdv/VornPainelSenha.log"


# shot FILE: cage's output as it is now
shot_wl() { como env XDG_RUNTIME_DIR="$xdg" WAYLAND_DISPLAY=wayland-0 grim "$1" 2>/dev/null; }
# the share of pixels that are not (nearly) black, in per cent
lit() {
  convert "$1" -colorspace Gray -threshold 6% -format '%[fx:round(100*mean)]' info: 2>/dev/null || echo 0
}
# the digits tesseract reads in the big number's area (the middle of the screen)
digits() {
  # white digits on the dark picture: black on white for tesseract, the arrow left out
  convert "$1" -crop 720x330+385+235 +repage -colorspace Gray -threshold 75% -negate \
    -bordercolor white -border 20 "$1.ocr.png" 2>/dev/null || return
  tesseract "$1.ocr.png" - --psm 7 -c tessedit_char_whitelist=0123456789 2>/dev/null | tr -cd '0-9'
}

numero=400
for plataforma in "${plataformas[@]}"; do
  numero=$((numero + 11))
  step "$plataforma: panel as cage's client"
  out="$tmp/painel-$plataforma.log"
  rm -f "$log"
  # a runtime folder of its own for each compositor: grim reaches this one's wayland-0
  xdg="$tmp/xdg-$plataforma"
  mkdir -p "$xdg"; chmod 700 "$xdg"; chown "$usuario" "$xdg"
  cage_env=(env -i -C "$run" PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$casa" LANG=C.UTF-8
    XDG_RUNTIME_DIR="$xdg" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
  rm -f "$run"/ATIVO_*
  como_exec "${cage_env[@]}" cage -- env PDVZABREL_DIR="$pdv" QT_QPA_PLATFORM="$plataforma" \
    PULSE_SERVER=unix:/nonexistent "$zw/VornPainelSenha" >"$out" 2>&1 &
  cage_pid=$!
  # as long as the other end-to-end tests give a panel on a busy machine
  for _ in $(seq 300); do
    grep -q 'Painel exibido' "$log" 2>/dev/null && break
    alive "$cage_pid" || break
    sleep 0.2
  done
  if ! grep -q 'Painel exibido' "$log" 2>/dev/null; then
    # a compositor that cannot start here is not the panel's fault
    grep -q -i -E 'failed to (create|start) (backend|renderer|xwayland)|unable to|could not' "$out" \
      && ! [[ -e "$xdg/wayland-0" ]] && skip "cage cannot run here: $(head -c 300 "$out")"
    fail "$plataforma: the panel was not shown; its log: $(cat "$log" 2>/dev/null)"
  fi
  # the panel's notice of what Wayland does not allow: once, and only natively
  n=$(grep -c 'Wayland' "$log")
  if [[ "$plataforma" == wayland ]]; then
    ((n == 1)) || fail "$plataforma: $n log lines about Wayland, 1 expected"
  else
    ((n == 0)) || fail "$plataforma: a Wayland notice through Xwayland: $(grep Wayland "$log")"
  fi

  # the panel on the screen first, so that the call is an update of a shown panel
  f="$shots/$plataforma-inicio.png"; luz=0
  for _ in $(seq 60); do
    shot_wl "$f" && luz=$(lit "$f")
    ((luz >= 20)) && break
    sleep 0.5
  done
  ((luz >= 20)) || fail "$plataforma: the screen is black before any call ($luz% lit); kept $f"

  step "$plataforma: call $numero"
  "$chamar" --banco "$db" --numero "$numero" --info "Maria" >/dev/null || fail "vps_chamar failed"
  f="$shots/$plataforma.png"; lido=""; luz=0
  for _ in $(seq 60); do
    shot_wl "$f.tmp" && mv -f "$f.tmp" "$f"
    if [[ -s "$f" ]]; then
      luz=$(lit "$f"); lido=$(digits "$f")
      ((luz >= 20)) && [[ "$lido" == *"$numero"* ]] && break
    fi
    sleep 0.5
  done
  [[ -s "$f" ]] || fail "$plataforma: grim took no screenshot"
  echo "$plataforma: $luz% of the screen lit, number read: '$lido'"
  ((luz >= 20)) || fail "$plataforma: the screen is black ($luz% lit); kept $f"
  [[ "$lido" == *"$numero"* ]] || fail "$plataforma: the call $numero is not on the screen (read '$lido')"
  [[ "$plataforma" == wayland && -n "${VPS_WL_SHOT:-}" ]] && cp -f "$f" "$VPS_WL_SHOT"
  stop_cage
done
echo "PASS"
