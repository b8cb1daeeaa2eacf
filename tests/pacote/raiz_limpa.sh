#!/usr/bin/env bash
# The Debian package as a technician meets it, on a clean root of a Debian release
# (bookworm = Debian 12, trixie = Debian 13) made with mmdebstrap:
#   bash tests/pacote/raiz_limpa.sh [bookworm|trixie]      (default bookworm)
# the same package, built on this machine, serves both. apt installs it with its
# dependencies (no Recommends); the three programs answer --versao; the kiosk command
# refuses a wrong option leaving nothing, run twice leaves the same files, makes a
# read-only login with which the panel (as the kiosk user, in the unit's working
# folder, under Xvfb) shows a call recorded by vps_chamar; links the kiosk user plants
# in their home (~/PDVZabrel to /etc, ~/.xsession to /etc/shadow) change nothing
# outside it when root runs the command again, undoes or purges; a re-run keeps what
# the administrator added to VornPainelSenha.Ini; its undo leaves none of its files;
# with greetd, cage and qt6-wayland installed, --sessao wayland makes greetd the one
# display manager, starting cage with the panel as the kiosk user, a re-run keeps it,
# --sessao x11 gives nodm back and undo leaves none of it;
# its copies are root's alone; an upgrade keeps Zabrel.Ini and a shop's own picture;
# remove keeps them; purge leaves nothing of the package and gives back the shop's
# Zabrel.Ini and the user's own .xsession.
# Needs: root, mmdebstrap, Xvfb, the local Firebird server, the Debian mirrors.
# Exit 77 = skipped. VPS_SOURCE_DIR, VPS_BINARY_DIR set by CTest.
set -euo pipefail
SRC="${VPS_SOURCE_DIR:?}"; BIN="${VPS_BINARY_DIR:?}"
. "$SRC/tests/pacote/comum.sh"
versao_debian=${1:-bookworm}
case $versao_debian in
  bookworm|trixie) ;;
  *) fail "unknown Debian release '$versao_debian' (bookworm or trixie)";;
esac
comum_inicio
# A shell of the kiosk user, in their home.
como_painel() {
  chroot --userspec=painel:painel "$raiz" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/painel \
    sh -c 'cd && eval "$1"' sh "$1"
}
# /etc and the kiosk user's home: path, owner, mode, link target and content.
etc_e_casa() {
  (cd "$raiz" && find etc home -printf '%p %u %g %m %l\n' | sort
   find etc home -type f -print0 | sort -z | xargs -0 md5sum)
}
# The files a kiosk set-up may touch: path, owner, mode and content.
retrato() {
  (cd "$raiz" && mkdir -p var/lib && find etc home opt var/lib/vornpainelsenha usr/lib/systemd/user \
      \( -path 'etc/*-' -o -path 'etc/subuid*' -o -path 'etc/subgid*' -o -path 'etc/ld.so.cache' \) -prune \
      -o -printf '%p %U:%G %m %l\n' 2>/dev/null | sort
   find etc home opt var/lib/vornpainelsenha \( -path 'etc/*-' -o -path 'etc/subuid*' -o -path 'etc/subgid*' \) \
      -prune -o -type f -print0 2>/dev/null | sort -z | xargs -0 md5sum) || true
}

step "package from this build (tools/pacote.sh, lintian included)"
deb=$(VPS_PACOTE_BUILD="$BIN" bash "$SRC/tools/pacote.sh" "$tmp/deb") || fail "tools/pacote.sh failed"
versao=$(dpkg-deb -f "$deb" Version)
dpkg-deb -f "$deb" Depends | grep -q 'libfbclient2' || fail "Depends lacks what the programs link"
# The same package with a higher version, for the upgrade.
dpkg-deb -R "$deb" "$tmp/v2"
sed -i "s/^Version: .*/Version: $versao+1/" "$tmp/v2/DEBIAN/control"
dpkg-deb --root-owner-group -b "$tmp/v2" "$tmp/deb/v2.deb" >/dev/null

step "clean root (mmdebstrap minbase $versao_debian)"
fazer_raiz "$versao_debian"

instalar_pacote "$deb"
cp "$tmp/deb/v2.deb" "$raiz/root/"
# What the package recommends must be there too, on every release (apt only warns of
# a missing one): each group, one of its alternatives.
IFS=',' read -ra recomendados <<<"$(dpkg-deb -f "$deb" Recommends)"
for grupo in "${recomendados[@]}"; do
  ok=0
  IFS='|' read -ra alternativas <<<"$grupo"
  for a in "${alternativas[@]}"; do
    a=${a// /}
    dentro apt-get install -s -q --no-install-recommends "${a%%(*}" >/dev/null 2>&1 && { ok=1; break; }
  done
  ((ok)) || fail "Recommends '${grupo# }' cannot be installed on $versao_debian"
done
guardar_cache
conferir_versoes "$versao"
banco_com_painel

step "kiosk: a wrong option or a system user is refused and leaves nothing"
retrato >"$tmp/antes"
while IFS='|' read -r opcao valor esperado; do
  set +e
  out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" "$opcao" "$valor" 2>&1); rc=$?
  set -e
  [[ $rc -eq 2 && "$out" == *"$esperado"* ]] || fail "refusal of $opcao $valor: rc $rc, $out"
  retrato | cmp -s - "$tmp/antes" || fail "a refused run ($opcao $valor) changed files"
done <<'EOF_RECUSAS'
--terminal|0|--terminal deve ser um número inteiro
--usuario|nobody|não é um usuário comum
--usuario|_apt|não é um usuário comum
EOF_RECUSAS

step "kiosk twice"
out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" 2>&1) || fail "kiosk: $out"
login_feito=1
echo "$out"
[[ "$out" == *"cadastrado e ativo"* ]] || fail "the kiosk command did not report the registration"
retrato >"$tmp/quiosque1"
out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" 2>&1) || fail "kiosk again: $out"
retrato >"$tmp/quiosque2"
diff "$tmp/quiosque1" "$tmp/quiosque2" >&2 || fail "the second run changed files"
ini="$raiz/opt/vornpainelsenha/ZabrelWin/Zabrel.Ini"
dono=$(dentro stat -c '%U:%G %a' /opt/vornpainelsenha/ZabrelWin/Zabrel.Ini)
[[ "$dono" == "root:painel 640" ]] || fail "Zabrel.Ini is $dono"
grep -q "^Usuario=$login" "$ini" || fail "Zabrel.Ini holds another login: $(grep Usuario "$ini")"
grep -q "$FB_PASSWORD" "$ini" && fail "the administrator's password was written to Zabrel.Ini"
# The read-only login may not record a call.
set +e
out=$(dentro vps_chamar --numero 1 2>&1); rc=$?
set -e
[[ $rc -ne 0 ]] || fail "the panel's login could record a call: $out"

painel_mostra_chamada

step "a re-run keeps the administrator's keys"
vps_ini="$raiz/home/painel/PDVZabrel/VornPainelSenha.Ini"
printf '%s\r\n' '; monitoramento' 'Status=0.0.0.0:9464' 'StatusChave=chave-da-loja' '[Voz]' 'Ativa=1' >>"$vps_ini"
out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" --painel 2 2>&1) || fail "re-run: $out"
for l in '; monitoramento' Status=0.0.0.0:9464 StatusChave=chave-da-loja '[Voz]' Ativa=1 Painel=2 \
         Terminal=1 SemOperador=1; do
  tr -d '\r' <"$vps_ini" | grep -qxF -- "$l" || fail "VornPainelSenha.Ini lost '$l': $(cat "$vps_ini")"
done
out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" 2>&1) || fail "re-run: $out"

step "links planted by the kiosk user lead root nowhere"
# ~/.xsession to a file of root's: a re-run replaces the link, never the file.
etc_e_casa | grep -v 'home/painel/\.xsession' >"$tmp/links-antes"
como_painel 'rm .xsession && ln -s /etc/shadow .xsession' || fail "the user could not plant a link"
out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" 2>&1) || fail "re-run over a planted .xsession: $out"
[[ -f "$raiz/home/painel/.xsession" && ! -L "$raiz/home/painel/.xsession" ]] || fail "the planted link stayed"
diff "$tmp/links-antes" <(etc_e_casa | grep -v 'home/painel/\.xsession') >&2 \
  || fail "a re-run over a planted .xsession changed files"
# ~/PDVZabrel to /etc: a re-run is refused, nothing changes.
como_painel 'mv PDVZabrel PDVZabrel.velho && ln -s /etc PDVZabrel' || fail "the user could not plant a link"
etc_e_casa >"$tmp/links-antes"
set +e
out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" 2>&1); rc=$?
set -e
[[ $rc -eq 1 && "$out" == *"PDVZabrel é um link"* ]] || fail "a planted ~/PDVZabrel was not refused: rc $rc, $out"
diff "$tmp/links-antes" <(etc_e_casa) >&2 || fail "the refused run changed files"
# The undo below runs over both links.
como_painel 'rm .xsession && ln -s /etc/shadow .xsession' || fail "the user could not plant a link"

step "kiosk undo"
# The login stays in the database: a new set-up needs its password (as a technician
# keeps it).
tr -d '\r' <"$ini" | sed -n 's/^Senha=//p' >"$raiz/root/senha-painel"
dentro vornpainelsenha-quiosque --desfazer >"$tmp/desfazer.log" 2>&1 || { cat "$tmp/desfazer.log" >&2; fail "undo"; }
diff "$tmp/antes" <(retrato) >&2 || fail "the undo left files behind"

step "the Wayland session: greetd starts cage with the panel; back to X11; undo"
dentro DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  greetd cage qt6-wayland >"$tmp/apt-wayland.log" 2>&1 || { tail -30 "$tmp/apt-wayland.log" >&2; fail "apt-get install greetd cage qt6-wayland"; }
retrato >"$tmp/antes-wayland"
gerenciador() { readlink -f "$raiz/etc/systemd/system/display-manager.service"; }
out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" --senha-arquivo /root/senha-painel --sessao wayland 2>&1) \
  || fail "--sessao wayland: $out"
[[ "$(gerenciador)" == */greetd.service ]] && grep -qx 'NODM_ENABLED=false' "$raiz/etc/default/nodm" \
  || fail "greetd is not the one display manager: $(gerenciador), $(grep NODM_ENABLED "$raiz/etc/default/nodm")"
greetd_conf="$raiz/etc/greetd/config.toml"
[[ $(grep -cxF "command = \"env QT_QPA_PLATFORM=wayland /usr/bin/cage -s -- /opt/vornpainelsenha/ZabrelWin/vornpainelsenha-sessao\"" "$greetd_conf") -eq 2 \
   && $(grep -cxF 'user = "painel"' "$greetd_conf") -eq 2 ]] || fail "greetd's config: $(cat "$greetd_conf")"
retrato >"$tmp/wayland1"
out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" 2>&1) || fail "re-run of the Wayland kiosk: $out"
diff "$tmp/wayland1" <(retrato) >&2 || fail "a re-run without --sessao changed the Wayland kiosk"
out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" --sessao x11 2>&1) || fail "--sessao x11: $out"
[[ "$(gerenciador)" == */nodm.service ]] && grep -qx 'NODM_ENABLED=true' "$raiz/etc/default/nodm" \
  || fail "nodm is not the one display manager again: $(gerenciador)"
dentro vornpainelsenha-quiosque --desfazer >"$tmp/desfazer.log" 2>&1 || { cat "$tmp/desfazer.log" >&2; fail "undo"; }
diff "$tmp/antes-wayland" <(retrato) >&2 || fail "the undo of the Wayland session left files behind"

step "a shop's Zabrel.Ini and the user's own .xsession: copies root's alone"
printf '[BancoDados]\r\nUsuario=SYSDBA\r\nSenha=senha-da-loja\r\n' >"$ini"; chmod 644 "$ini"
dentro useradd --create-home --user-group --shell /bin/bash painel
printf '#!/bin/sh\nexec xterm\n' >"$raiz/home/painel/.xsession"
dentro chown painel:painel /home/painel/.xsession
cp -p "$ini" "$tmp/ini-da-loja"; cp -p "$raiz/home/painel/.xsession" "$tmp/xsession-do-usuario"
out=$(printf '%s\n' "$FB_PASSWORD" | dentro "${quiosque[@]}" --senha-arquivo /root/senha-painel 2>&1) \
  || fail "kiosk after undo: $out"
quiosque_estado="$raiz/var/lib/vornpainelsenha/quiosque"
[[ -f "$quiosque_estado/copias/opt/vornpainelsenha/ZabrelWin/Zabrel.Ini" ]] || fail "no copy of the shop's Zabrel.Ini"
abertos=$(find "$quiosque_estado" \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \) -o ! -user root)
[[ -z "$abertos" ]] || fail "copies not root's alone: $(ls -ld $abertos)"

step "upgrade keeps Zabrel.Ini and the shop's picture"
foto=opt/vornpainelsenha/ZabrelWin/PainelSenha/Imagem/loja.jpg
cp "$raiz/opt/vornpainelsenha/ZabrelWin/PainelSenha/Imagem/fundo.jpg" "$raiz/$foto"
echo extra >>"$raiz/$foto"
guardado=$(cd "$raiz" && stat -c '%U:%G %a' "$ini" "$foto" && md5sum "$ini" "$foto")
dentro dpkg -i /root/v2.deb >"$tmp/upgrade.log" 2>&1 || { cat "$tmp/upgrade.log" >&2; fail "upgrade"; }
[[ "$(dentro dpkg-query -W -f='${Version}' vornpainelsenha)" == "$versao+1" ]] || fail "not upgraded"
[[ "$(cd "$raiz" && stat -c '%U:%G %a' "$ini" "$foto" && md5sum "$ini" "$foto")" == "$guardado" ]] \
  || fail "the upgrade changed Zabrel.Ini or the shop's picture"

step "remove keeps them, purge leaves nothing of the package"
dentro dpkg -r vornpainelsenha >"$tmp/remove.log" 2>&1 || { cat "$tmp/remove.log" >&2; fail "remove"; }
[[ -f "$ini" && -f "$raiz/$foto" ]] || fail "remove took Zabrel.Ini or the shop's picture"
# Purge, too, gives the user's .xsession back over a link planted in its place.
como_painel 'rm .xsession && ln -s /etc/shadow .xsession' || fail "the user could not plant a link"
(cd "$raiz" && find etc -printf '%p %u %g %m %l\n' | sort
 find etc -type f -print0 | sort -z | xargs -0 md5sum) \
  | grep -v -e ' etc/default/nodm' -e ' etc/X11/xorg.conf.d' -e '^etc/X11/xorg.conf.d' -e '^etc/default/nodm ' -e '^etc/X11 ' \
  >"$tmp/etc-antes-do-purge"
out=$(dentro dpkg -P vornpainelsenha 2>&1) || fail "purge: $out"
echo "$out"
(cd "$raiz" && find etc -printf '%p %u %g %m %l\n' | sort
 find etc -type f -print0 | sort -z | xargs -0 md5sum) \
  | grep -v -e ' etc/default/nodm' -e ' etc/X11/xorg.conf.d' -e '^etc/X11/xorg.conf.d' -e '^etc/default/nodm ' -e '^etc/X11 ' \
  | diff "$tmp/etc-antes-do-purge" - >&2 || fail "purge changed files in /etc that are not the kiosk's"
[[ "$out" == *"/$foto"* ]] || fail "purge did not say that it leaves the shop's picture"
[[ "$out" == *"/opt/vornpainelsenha/ZabrelWin/Zabrel.Ini"* ]] || fail "purge did not say that it keeps Zabrel.Ini"
cmp -s "$ini" "$tmp/ini-da-loja" && [[ "$(stat -c '%u:%g %a' "$ini")" == "0:0 644" ]] \
  || fail "purge did not give the shop's Zabrel.Ini back: $(ls -l "$ini")"
xs="$raiz/home/painel/.xsession"
[[ ! -L "$xs" ]] && cmp -s "$xs" "$tmp/xsession-do-usuario" \
  && [[ "$(stat -c '%a' "$xs")" == "$(stat -c '%a' "$tmp/xsession-do-usuario")" ]] \
  || fail "purge did not give the user's .xsession back: $(ls -l "$xs")"
[[ ! -e "$raiz/var/lib/vornpainelsenha" && ! -e "$raiz/etc/X11/xorg.conf.d/10-vornpainelsenha.conf" ]] \
  || fail "purge left kiosk files"
grep -q '^NODM_USER=painel' "$raiz/etc/default/nodm" && fail "purge left the autologin"
while IFS= read -r f; do
  [[ -f "$raiz$f" || -L "$raiz$f" ]] && fail "purge left $f"
done <"$tmp/arquivos-do-pacote"
restos=$(cd "$raiz" && find opt -type f ! -path "$foto" ! -path opt/vornpainelsenha/ZabrelWin/Zabrel.Ini)
[[ -z "$restos" ]] || fail "purge left: $restos"
echo "PASS"
