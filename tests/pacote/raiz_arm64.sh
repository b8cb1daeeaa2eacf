#!/usr/bin/env bash
# The arm64 Debian package where it runs: a clean Debian 12 arm64 root made with
# mmdebstrap, run on this amd64 machine through qemu-user-static:
#   bash tests/pacote/raiz_arm64.sh
# tools/pacote-arm64.sh cross-builds the package (lintian included); its Depends name
# the arm64 libraries the programs link. apt installs it with its dependencies from
# the mirrors (no Recommends); the three programs answer --versao; the kiosk command
# sets the machine up, and the panel (as the kiosk user, in the unit's working folder,
# under Xvfb here) shows a call recorded by vps_chamar on this machine's Firebird
# server. The rest of the kiosk command's behaviour is the same script on every
# architecture and is checked by raiz_limpa.sh.
# Needs: root, mmdebstrap, qemu-user-static with binfmt, Xvfb, the local Firebird
# server, the Debian mirrors. Exit 77 = skipped. VPS_SOURCE_DIR, VPS_BINARY_DIR set by
# CTest; the package is built in $VPS_BINARY_DIR/pacote-arm64.
set -euo pipefail
SRC="${VPS_SOURCE_DIR:?}"; BIN="${VPS_BINARY_DIR:?}"
. "$SRC/tests/pacote/comum.sh"
# Everything arm64 runs emulated, several times slower than natively.
ESPERA_FATOR=5
comum_inicio qemu-aarch64-static update-binfmts arch-test
bash "$SRC/tools/binfmt-arm64.sh" >&2 || skip "binfmt_misc cannot run arm64 programs here"
arch-test arm64 >/dev/null 2>&1 || skip "arm64 programs do not run here (arch-test arm64)"
getent hosts deb.debian.org >/dev/null || skip "no network (deb.debian.org does not resolve)"

step "arm64 package (tools/pacote-arm64.sh: cross build, lintian included)"
deb=$(VPS_PACOTE_BUILD="$BIN/pacote-arm64" bash "$SRC/tools/pacote-arm64.sh" "$tmp/deb") \
  || fail "tools/pacote-arm64.sh failed"
versao=$(dpkg-deb -f "$deb" Version)
[[ "$(dpkg-deb -f "$deb" Architecture)" == arm64 ]] || fail "$deb is not arm64"
[[ "$(basename "$deb")" == "vornpainelsenha_${versao}_arm64.deb" ]] || fail "package named $(basename "$deb")"
dpkg-deb -f "$deb" Depends | grep -q 'libfbclient2' || fail "Depends lacks what the programs link"
# ELF, 64 bits, machine 0xb7 (AArch64)
dpkg-deb -x "$deb" "$tmp/conteudo"
for p in VornPainelSenha vps_chamar vps_indice; do
  cabecalho=$(od -An -tx1 -N20 "$tmp/conteudo/opt/vornpainelsenha/ZabrelWin/$p" | tr -d ' \n')
  [[ "$cabecalho" == 7f454c4602* && "${cabecalho:36:4}" == b700 ]] || fail "$p in the package is not an arm64 program"
done

step "clean root (mmdebstrap minbase bookworm arm64, under qemu)"
fazer_raiz bookworm arm64
[[ "$(dentro dpkg --print-architecture)" == arm64 ]] || fail "the root is not arm64"

instalar_pacote "$deb"
guardar_cache
conferir_versoes "$versao"
banco_com_painel

step "kiosk command"
out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" 2>&1) || fail "kiosk: $out"
login_feito=1
echo "$out"
[[ "$out" == *"cadastrado e ativo"* ]] || fail "the kiosk command did not report the registration"

painel_mostra_chamada
echo "PASS"
