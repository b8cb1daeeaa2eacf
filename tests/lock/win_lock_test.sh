#!/usr/bin/env bash
# The Windows lock file handle, built with mingw-w64 and run under Wine: a second
# process is refused while the first holds the file, the file can still be read and not
# deleted, a killed holder releases it, and a normal release leaves no file.
#   win_lock_test.sh [WORK_DIR]      exit 77 (skipped) without mingw-w64 or Wine
#
# What Wine cannot show: the sharing rules are kept by wineserver, so they hold only
# between Windows programs of the same Wine prefix (a Linux process, or a program of
# another prefix, may write the file regardless), and there is no Windows file server
# here, so the same rule on a shared network folder is not exercised.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cxx="${MINGW_CXX:-x86_64-w64-mingw32-g++}"
wine=""
for w in "${VPS_WINE:-}" wine64 /usr/lib/wine/wine64 wine; do
  if [[ -n "$w" ]] && command -v "$w" >/dev/null 2>&1; then wine="$(command -v "$w")"; break; fi
done
if ! command -v "$cxx" >/dev/null 2>&1 || [[ -z "$wine" ]]; then
  echo "skipped: needs $cxx and wine64 (bash tools/setup.sh installs both)"
  exit 77
fi

work="$(mktemp -d "${1:-/tmp}/vps-wine-XXXXXX")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
holder=""
cleanup() {
  [[ -n "$holder" ]] && kill -9 "$holder" 2>/dev/null || true
  exec 3>&- 2>/dev/null || true
  # only the wineserver of this private prefix
  for s in "$(dirname "$wine")/wineserver" "$(dirname "$wine")/wineserver64" wineserver; do
    if command -v "$s" >/dev/null 2>&1; then "$s" -k 2>/dev/null || true; break; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

exe="$work/lock_helper_win.exe"
"$cxx" -std=c++20 -O1 -Wall -Wextra -Werror -static -I"$root" -o "$exe" \
  "$root/tests/lock/lock_helper_win.cpp" "$root/platform/TextFileLock.cpp" \
  "$root/platform/TextFileLock_win.cpp"

mkdir -p "$work/pasta"
file="$work/pasta/ATIVO_VornPainelSenha.001"
winfile="Z:${file//\//\\}"
helper() { "$wine" "$exe" "$@" </dev/null 2>/dev/null | tr -d '\r'; }
fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { # expect WHAT GOT WANT
  [[ "$2" == "$3" ]] || fail "$1: got '$2', want '$3'"
  echo "ok: $1"
}
# waits (bounded) until the holder's output has the line
wait_line() {
  local out="$1" want="$2" i
  for ((i = 0; i < 600; ++i)); do
    tr -d '\r' <"$out" | grep -qx "$want" && return 0
    kill -0 "$holder" 2>/dev/null || break
    sleep 0.1
  done
  # the holder may have said it and ended between the look and the check above
  tr -d '\r' <"$out" | grep -qx "$want" && return 0
  fail "holder never said $want; it said: $(tr -d '\r' <"$out" | tr '\n' ' ')"
}
start_holder() {
  rm -f "$work/in"; mkfifo "$work/in"
  : >"$work/holder.out"
  "$wine" "$exe" hold "$winfile" <"$work/in" >"$work/holder.out" 2>/dev/null &
  holder=$!
  exec 3>"$work/in"
  wait_line "$work/holder.out" LOCKED
}

# the first start of a prefix sets it up (tens of seconds)
expect "lock on a free file" "$(helper try "$winfile")" LOCKED
[[ ! -e "$file" ]] || fail "a released attempt left the file behind"

start_holder
expect "second process refused while held" "$(helper try "$winfile")" REFUSED
expect "held file readable" "$(helper read "$winfile")" "READ Painel de Senha em uso"
expect "held file cannot be deleted" "$(helper delete "$winfile" | cut -d' ' -f1)" KEPT
[[ -e "$file" ]] || fail "the held file is gone"

kill -9 "$holder"
wait "$holder" 2>/dev/null || true
holder=""
exec 3>&-
[[ -e "$file" ]] || fail "a killed holder cannot have deleted its file"
expect "killed holder released the file" "$(helper try "$winfile")" LOCKED

start_holder
echo release >&3
exec 3>&-
wait_line "$work/holder.out" RELEASED
wait "$holder" || fail "holder ended with an error"
holder=""
[[ ! -e "$file" ]] || fail "the file is still there after a normal release"
echo "ok: normal release leaves no file"
