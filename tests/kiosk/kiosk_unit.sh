#!/usr/bin/env bash
# The installed systemd user unit must be one systemd accepts without a single
# complaint: installed the way `cmake --install` lays it out, with its program in place.
# Needs: VPS_SOURCE_DIR, VPS_BINARY_DIR (set by CTest). Exit 77 = skipped.
set -uo pipefail
BIN="${VPS_BINARY_DIR:?}"
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v systemd-analyze >/dev/null || skip "systemd-analyze not installed (package systemd)"
[[ -x "$BIN/VornPainelSenha" ]] || fail "build VornPainelSenha first"

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# A prefix with a blank and a per-cent sign: both need care inside a unit file.
prefix="$tmp/opt zabrel%1"
cmake --install "$BIN" --prefix "$prefix" --component kiosk >"$tmp/install.log" 2>&1 \
  || { cat "$tmp/install.log"; fail "cmake --install --component kiosk failed"; }
unit="$prefix/ZabrelWin/vornpainelsenha.service"
[[ -s "$unit" ]] || fail "the installation lacks ZabrelWin/vornpainelsenha.service"
grep -q '@' "$unit" && fail "placeholders left in the unit: $(grep '@' "$unit")"
cp "$BIN/VornPainelSenha" "$prefix/ZabrelWin/" || fail "could not place the program"

# The user manager's look-up wants a runtime folder; a container has none of its own.
export XDG_RUNTIME_DIR="$tmp/run"; mkdir -m 700 "$XDG_RUNTIME_DIR"
out=$(systemd-analyze --user --man=no verify "$unit" 2>&1); rc=$?
if [[ $rc -ne 0 ]] && grep -q 'Failed to initialize manager' <<<"$out"; then
  skip "systemd-analyze cannot start a user manager here: $out"
fi
[[ $rc -eq 0 ]] || fail "systemd-analyze verify: $out"
[[ -z "$out" ]] || fail "systemd-analyze verify complained: $out"

# What the unit runs is the installed program, from its own folder.
exec_line=$(grep '^ExecStart=' "$unit")
grep -qF "$prefix/ZabrelWin/VornPainelSenha" <<<"${exec_line//%%/%}" || fail "ExecStart does not name the installed program: $exec_line"
echo "PASS"
