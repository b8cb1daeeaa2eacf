#!/usr/bin/env bash
# The documented installation, checked: `cmake --install` into an empty prefix lays
# out every file in install_manifest.txt (and nothing outside it), and every library
# each installed program needs comes from the packages the README's install step
# lists (or from what those packages pull in).
# Needs: VPS_SOURCE_DIR, VPS_BINARY_DIR (set by CTest), dpkg. Exit 77 = skipped.
set -uo pipefail
SRC="${VPS_SOURCE_DIR:?}"; BIN="${VPS_BINARY_DIR:?}"
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v dpkg-query >/dev/null || skip "not a Debian system (dpkg-query missing)"
command -v ldd >/dev/null || skip "ldd missing"
for t in VornPainelSenha tools/chamar/vps_chamar tools/indice/vps_indice; do
  [[ -x "$BIN/$t" ]] || fail "build $t first"
done

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefixo"
# A fresh copy of the manifest: the build folder's own one belongs to other installs.
rm -f "$BIN/install_manifest.txt"
cmake --install "$BIN" --prefix "$prefix" >"$tmp/install.log" 2>&1 \
  || { cat "$tmp/install.log"; fail "cmake --install failed"; }
manifest="$BIN/install_manifest.txt"
[[ -s "$manifest" ]] || fail "no install_manifest.txt"

# --- the manifest names exactly the files installed
sort -u "$manifest" >"$tmp/manifest"
find "$prefix" -type f | sort >"$tmp/installed"
missing=$(comm -13 "$tmp/manifest" "$tmp/installed")
[[ -z "$missing" ]] || fail "installed but not in install_manifest.txt: $missing"
ghost=$(comm -23 "$tmp/manifest" "$tmp/installed")
[[ -z "$ghost" ]] || fail "in install_manifest.txt but not installed: $ghost"
for f in VornPainelSenha vps_chamar vps_indice Zabrel.Ini.exemplo sql/schema.sql \
         sql/cadastro-painel.sql PainelSenha/Imagem/fundo.jpg PainelSenha/Alerta/chamada.wav \
         vornpainelsenha.service vornpainelsenha-sessao; do
  grep -qxF "$prefix/ZabrelWin/$f" "$tmp/manifest" || fail "ZabrelWin/$f is not installed"
done

# --- the documented packages: the first "apt-get install" line of the README's
# "### Linux kiosk" section
documented=$(awk '/^### Linux kiosk/{k=1} k && /apt-get install/{print; exit}' "$SRC/README.md" \
  | sed 's/.*apt-get install//' | tr ' ' '\n' | grep -v '^-' | grep -v '^$' | grep -v '\\')
[[ -n "$documented" ]] || fail "no apt-get install line in the README's Linux kiosk section"
for p in $documented; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q 'install ok installed' \
    || fail "documented package $p is not a package installed here (misspelt?)"
done

# Everything those packages bring along: the closure of their Depends and Pre-Depends.
declare -A closure=()
queue=($documented)
while ((${#queue[@]})); do
  p=${queue[0]}; queue=("${queue[@]:1}")
  [[ -n "${closure[$p]:-}" ]] && continue
  closure[$p]=1
  deps=$(dpkg-query -W -f='${Depends}, ${Pre-Depends}, ${Provides}' "$p" 2>/dev/null) || continue
  for d in $(tr ',|' '\n\n' <<<"$deps" | sed 's/(.*)//; s/:any//; s/:amd64//; s/^ *//; s/ *$//' | grep -v '^$'); do
    [[ -z "${closure[$d]:-}" ]] && queue+=("$d")
  done
done

# The package that holds a library file (merged /usr: /lib and /usr/lib are one).
owner() {
  local f=$1 alt
  dpkg -S "$f" 2>/dev/null | head -1 | cut -d: -f1 && return
  case "$f" in /usr/*) alt=${f#/usr};; *) alt=/usr$f;; esac
  dpkg -S "$alt" 2>/dev/null | head -1 | cut -d: -f1
}

declare -A owners=()
status=0
while IFS= read -r f; do
  [[ "$(head -c4 "$f" | od -An -c | tr -d ' ')" == '177ELF' ]] || continue
  out=$(ldd "$f" 2>&1)
  if grep -q 'not found' <<<"$out"; then
    echo "FAIL: $f: $(grep 'not found' <<<"$out" | tr -s ' \t' ' ')" >&2; status=1; continue
  fi
  for lib in $(awk '/=> \//{print $3}' <<<"$out"); do
    # The programs share most of their libraries, and dpkg -S is slow: each is asked once.
    if [[ -z "${owners[$lib]+x}" ]]; then
      pkg=$(owner "$(readlink -f "$lib")")
      [[ -n "$pkg" ]] || pkg=$(owner "$lib")
      owners[$lib]=${pkg%%:*}
    fi
    pkg=${owners[$lib]}
    if [[ -z "$pkg" ]]; then
      echo "FAIL: $f needs $lib, which no package holds" >&2; status=1
    elif [[ -z "${closure[$pkg]:-}" ]]; then
      echo "FAIL: $f needs $lib from package $pkg, which the README's install step does not bring" >&2
      status=1
    fi
  done
done < "$tmp/installed"
[[ $status -eq 0 ]] || exit 1
echo "PASS"
