#!/usr/bin/env bash
# The kiosk command and the package's purge, run as root against what a kiosk user can
# do in their own folders: links planted in place of ~/PDVZabrel, ~/.xsession and
# ~/.config lead root nowhere outside the home, in the X11 and the Wayland session;
# the Wayland session's greetd and cage, switching sessions with one display manager
# left; copies of files with passwords are
# root's alone; purge keeps a Zabrel.Ini the command did not make; a re-run keeps what
# the administrator added to VornPainelSenha.Ini; system users and shared groups are
# refused; undo keeps a home folder that was there before and every user it made; a
# rollback goes to its end; the typed password keeps its blanks.
# It runs in mount and PID namespaces of its own: /etc is a copy, /home, /opt, /var/lib and the
# system's units are empty, the database, the panel and cage are stand-ins (scripts
# written here). Needs: root, unshare, setpriv, script, python3 (reads greetd's TOML),
# and Qt's Wayland plugin (qt6-wayland). Exit 77 = skipped. VPS_SOURCE_DIR set by CTest.
set -uo pipefail
SRC="${VPS_SOURCE_DIR:?}"
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ -z "${VPS_QUIOSQUE_DENTRO:-}" ]]; then
  [[ $(id -u) -eq 0 ]] || skip "needs root (the command runs as root)"
  for c in unshare setpriv script useradd python3; do
    command -v "$c" >/dev/null || skip "$c not installed"
  done
  unshare --mount --propagation private true 2>/dev/null || skip "no mount namespaces here"
  # Its own processes only: the users it makes get UIDs that processes of other tests
  # on this machine may have, and undo keeps a user with a process running ("em uso").
  exec env VPS_QUIOSQUE_DENTRO=1 unshare --mount --propagation private --pid --fork --mount-proc \
    bash "$0" "$@"
fi

# ---------------------------------------------------------------- the private machine
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
cp -a /etc "$tmp/etc" && mount --bind "$tmp/etc" /etc || fail "private /etc"
for m in /home /opt /var/lib; do mount -t tmpfs -o mode=755 vps "$m" || fail "tmpfs on $m"; done
ZW=/opt/vornpainelsenha/ZabrelWin
ESTADO=/var/lib/vornpainelsenha/quiosque
mkdir -p "$ZW" "$tmp/bin" /etc/default
printf 'NODM_ENABLED=false\nNODM_USER=root\n' >/etc/default/nodm
for p in VornPainelSenha vps_indice vornpainelsenha-sessao; do
  printf '#!/bin/sh\nexit 0\n' >"$ZW/$p"; chmod 755 "$ZW/$p"
done
# The display managers as Debian leaves them on a kiosk of today, with greetd installed
# too: nodm is the one systemd starts.
mount -t tmpfs -o mode=755 vps /usr/lib/systemd/system || fail "tmpfs on the system's units"
printf '[Service]\nExecStart=/usr/sbin/nodm\n' >/usr/lib/systemd/system/nodm.service
printf '[Service]\nExecStart=greetd\n[Install]\nAlias=display-manager.service\n' \
  >/usr/lib/systemd/system/greetd.service
mkdir -p /etc/X11 /etc/greetd /etc/systemd/system
echo /usr/sbin/nodm >/etc/X11/default-display-manager
ln -sfn /lib/systemd/system/nodm.service /etc/systemd/system/display-manager.service
printf '[terminal]\nvt = 7\n\n[default_session]\ncommand = "agreety --cmd /bin/sh"\nuser = "_greetd"\n' \
  >/etc/greetd/config.toml
# The database: the login exists (unless VPS_SEM_LOGIN), the panel is registered; every
# statement and the password it came with go to a log.
cat >"$tmp/bin/isql-fb" <<'EOF'
#!/bin/sh
sql=$(cat)
printf '%s|%s\n' "$ISC_PASSWORD" "$sql" | tr '\n' ' ' >>/var/lib/isql.log
echo >>/var/lib/isql.log
case $sql in
  *'SEC$USERS'*) if [ -n "${VPS_SEM_LOGIN:-}" ]; then echo 0; else echo 1; fi;;
  *PNL_ATIVO*) echo S;;
  *'DROP USER'*) [ -z "${VPS_DROP_FALHA:-}" ] || exit 1;;
esac
exit 0
EOF
chmod 755 "$tmp/bin/isql-fb"
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/cage"; chmod 755 "$tmp/bin/cage"
export PATH="$tmp/bin:/usr/sbin:/usr/bin:/sbin:/bin"
echo 'senha-do-painel' >"$tmp/senha"
CMD="$SRC/tools/kiosk/vornpainelsenha-quiosque"
opcoes=(--loja 1 --servidor 127.0.0.1 --pasta-banco /srv/zabrel --painel 1 --terminal 1
        --senha-arquivo "$tmp/senha")
quiosque() { printf 'admin\n' | bash "$CMD" "${opcoes[@]}" "$@" 2>&1; }
# Everything outside the kiosk user's home, and the home: path, owner, mode, link
# target, content.
retrato() {
  find /etc /opt /home /var/lib/vornpainelsenha -printf '%p %u %g %m %l\n' 2>/dev/null | sort
  find /etc /opt /home -type f -print0 2>/dev/null | sort -z | xargs -0 md5sum
}
fora_de_casa() { retrato | grep -v '^/home/\|  /home/'; }
# ...less the user accounts, for runs that make or delete users.
sem_contas() { grep -Ev '(^| )/etc/(passwd|group|shadow|gshadow|subuid|subgid)'; }
como() { local u=$1; shift; setpriv --reuid="$u" --regid="$(id -g "$u")" --init-groups -- "$@"; }
# um_gerenciador nodm|greetd: that display manager is the one systemd starts, and nodm
# runs only when it is that one.
um_gerenciador() {
  local ligado=false
  [[ $1 == nodm ]] && ligado=true
  [[ "$(readlink -f /etc/systemd/system/display-manager.service)" == "/usr/lib/systemd/system/$1.service" \
     && "$(cat /etc/X11/default-display-manager)" == "/usr/sbin/$1" \
     && "$(grep '^NODM_ENABLED=' /etc/default/nodm)" == "NODM_ENABLED=$ligado" ]] && return 0
  echo "display-manager.service -> $(readlink /etc/systemd/system/display-manager.service)," \
    "default-display-manager $(cat /etc/X11/default-display-manager), $(grep NODM_ENABLED /etc/default/nodm)"
  return 1
}

# ---------------------------------------------------------------- links planted by the user
useradd --create-home --user-group --shell /bin/bash painel || fail "useradd painel"
# Root-owned folders a link could lead the undo's rmdir into.
mkdir -p /opt/alvo/systemd/user/graphical-session.target.wants
fora_de_casa >"$tmp/fora-0"
out=$(quiosque --usuario painel) || fail "first run: $out"
[[ -f /home/painel/PDVZabrel/VornPainelSenha.Ini ]] || fail "no VornPainelSenha.Ini: $out"
# A new kiosk gets the X11 session.
erro=$(um_gerenciador nodm) || fail "the first run without --sessao: $erro"
fora_de_casa >"$tmp/fora-1-x11"
bash "$CMD" --desfazer >/dev/null 2>&1 || fail "undo of the first run"

# Each row: what the kiosk user does in their home | what root does next | the session
# set up before. Outside the home, a re-run (which keeps the session) changes nothing;
# undo and purge leave what was there before the first run.
while IFS='|' read -r plantar acao sessao; do
  [[ -n "$plantar" ]] || continue
  out=$(quiosque --usuario painel --sessao "$sessao") || fail "set-up ($sessao): $out"
  [[ -f "$tmp/fora-1-$sessao" ]] || fora_de_casa >"$tmp/fora-1-$sessao"
  como painel sh -c "cd /home/painel && $plantar" || fail "as the user: $plantar"
  case $acao in
    de-novo) out=$(quiosque --usuario painel); rc=$?; esperado=$tmp/fora-1-$sessao;;
    desfazer) out=$(bash "$CMD" --desfazer 2>&1); rc=$?; esperado=$tmp/fora-0;;
    purge) out=$(sh "$SRC/packaging/debian/postrm" purge 2>&1); rc=$?; esperado=$tmp/fora-0;;
  esac
  diff "$esperado" <(fora_de_casa) >&2 \
    || fail "'$plantar' then $acao changed files outside the home (rc $rc): $out"
  estranhos=$(find /etc /opt /var/lib -user painel -print 2>/dev/null)
  [[ -z "$estranhos" ]] || fail "'$plantar' then $acao gave the kiosk user: $estranhos"
  if [[ $acao == de-novo && $plantar == *PDVZabrel* ]]; then
    [[ $rc -eq 1 && "$out" == *"PDVZabrel é um link"* ]] || fail "planted ~/PDVZabrel not refused: rc $rc, $out"
  fi
  # back to the state before the first run, with a fresh home
  rm -rf /home/painel
  install -d -o painel -g painel -m 700 /home/painel
  cp -a /etc/skel/. /home/painel/ && chown -R painel:painel /home/painel
  bash "$CMD" --desfazer >/dev/null 2>&1 || fail "undo with a fresh home"
  diff "$tmp/fora-0" <(fora_de_casa) >&2 || fail "undo after '$plantar' then $acao left files"
done <<'EOF'
mv PDVZabrel x && ln -s /etc PDVZabrel|de-novo|x11
mv PDVZabrel x && ln -s /etc PDVZabrel|desfazer|x11
mv PDVZabrel x && ln -s /etc PDVZabrel|purge|x11
rm .xsession && ln -s /etc/passwd .xsession|de-novo|x11
rm .xsession && ln -s /etc/passwd .xsession|desfazer|x11
rm .xsession && ln -s /etc/passwd .xsession|purge|x11
mv .config c && ln -s /opt/alvo .config|de-novo|x11
mv .config c && ln -s /opt/alvo .config|desfazer|x11
mv .config c && ln -s /opt/alvo .config|purge|x11
mv PDVZabrel x && ln -s /etc PDVZabrel|de-novo|wayland
mv .config c && ln -s /opt/alvo .config|desfazer|wayland
mv .config c && ln -s /opt/alvo .config|purge|wayland
EOF

# A file of the user's replaced by the command comes back over a link planted in its
# place: the link goes, its target stays.
bash "$CMD" --desfazer >/dev/null 2>&1 || fail "undo"
printf '#!/bin/sh\nexec xterm\n' >/home/painel/.xsession; chown painel:painel /home/painel/.xsession
chmod 700 /home/painel/.xsession
for acao in desfazer purge; do
  out=$(quiosque --usuario painel) || fail "run over the user's .xsession: $out"
  como painel sh -c 'cd /home/painel && rm .xsession && ln -s /etc/passwd .xsession' || fail "plant"
  case $acao in
    desfazer) out=$(bash "$CMD" --desfazer 2>&1) || fail "undo: $out";;
    purge) out=$(sh "$SRC/packaging/debian/postrm" purge 2>&1) || fail "purge: $out";;
  esac
  diff "$tmp/fora-0" <(fora_de_casa) >&2 \
    || fail "$acao over a planted .xsession changed files outside the home"
  [[ ! -L /home/painel/.xsession && "$(stat -c '%U %a' /home/painel/.xsession)" == "painel 700" ]] \
    || fail "$acao did not put the user's .xsession back: $(ls -l /home/painel/.xsession)"
  grep -q xterm /home/painel/.xsession || fail "$acao: .xsession content"
done

# ---------------------------------------------------------------- the Wayland session
# greetd logs the kiosk user into cage running the panel natively, at boot and again
# whenever that session ends, and nodm stays off; a re-run without --sessao keeps the
# kiosk's session. Switching back and forth keeps one display manager, and undo and
# purge give back everything, in the home too.
antes=$(retrato)
for acao in desfazer purge; do
  out=$(quiosque --usuario painel --sessao wayland) || fail "--sessao wayland: $out"
  # (the user's own .xsession, from above, stays theirs)
  [[ ! -e /etc/X11/xorg.conf.d/10-vornpainelsenha.conf ]] && grep -q xterm /home/painel/.xsession \
    || fail "the Wayland session wrote X11's files"
  for sessao in x11 wayland; do
    out=$(quiosque --usuario painel --sessao $sessao) || fail "switch to $sessao: $out"
    erro=$(um_gerenciador "$([[ $sessao == x11 ]] && echo nodm || echo greetd)") \
      || fail "--sessao $sessao did not leave its display manager alone: $erro"
  done
  if [[ $acao == desfazer ]]; then
    python3 -c 'import sys, tomllib
c = tomllib.load(open(sys.argv[1], "rb"))
for s in ("initial_session", "default_session"): print(s, c[s]["user"], c[s]["command"])' \
      /etc/greetd/config.toml >"$tmp/greetd" || fail "greetd's config: $(cat /etc/greetd/config.toml)"
    painel="painel env QT_QPA_PLATFORM=wayland $tmp/bin/cage -s -- $ZW/vornpainelsenha-sessao"
    diff <(printf 'initial_session %s\ndefault_session %s\n' "$painel" "$painel") "$tmp/greetd" >&2 \
      || fail "greetd does not run the panel in cage as the kiosk user"
    [[ -L /home/painel/.config/systemd/user/graphical-session.target.wants/vornpainelsenha.service ]] \
      || fail "the Wayland session did not enable the user unit"
    depois=$(retrato)
    out=$(quiosque --usuario painel) || fail "re-run of the Wayland kiosk: $out"
    diff <(echo "$depois") <(retrato) >&2 || fail "a re-run without --sessao changed the Wayland kiosk"
    out=$(bash "$CMD" --desfazer 2>&1) || fail "undo: $out"
  else
    out=$(sh "$SRC/packaging/debian/postrm" purge 2>&1) || fail "purge: $out"
  fi
  diff <(echo "$antes") <(retrato) >&2 || fail "$acao after switching sessions left changes"
done

# ---------------------------------------------------------------- copies are root's alone
rm -rf /var/lib/vornpainelsenha "$ZW/Zabrel.Ini"
# A shop's Zabrel.Ini readable by all, with the administrator's password, and a record
# left readable by an earlier version.
printf '[BancoDados]\r\nUsuario=SYSDBA\r\nSenha=masterkey\r\n' >"$ZW/Zabrel.Ini"
chmod 644 "$ZW/Zabrel.Ini"
mkdir -p "$ESTADO/copias/etc"; touch "$ESTADO/criados"; chmod -R a+rX /var/lib/vornpainelsenha
cp -p /etc/hostname "$ESTADO/copias/etc/velha"; chmod 644 "$ESTADO/copias/etc/velha"
out=$(quiosque --usuario painel) || fail "run over a shop's Zabrel.Ini: $out"
[[ -f "$ESTADO/copias$ZW/Zabrel.Ini" ]] || fail "no copy of the shop's Zabrel.Ini"
abertos=$(find /var/lib/vornpainelsenha/quiosque \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \))
[[ -z "$abertos" ]] || fail "record not root's alone: $(ls -ld $abertos)"
[[ "$(stat -c '%U %a' /var/lib/vornpainelsenha/quiosque)" == "root 700" ]] || fail "record folder"
# ...and purge gives it back as it was.
out=$(sh "$SRC/packaging/debian/postrm" purge 2>&1) || fail "purge: $out"
[[ "$(stat -c '%U:%G %a' "$ZW/Zabrel.Ini")" == "root:root 644" ]] && grep -q masterkey "$ZW/Zabrel.Ini" \
  || fail "purge did not keep the shop's Zabrel.Ini as it was: $(ls -l "$ZW/Zabrel.Ini")"
[[ "$out" == *"$ZW/Zabrel.Ini"* ]] || fail "purge did not say it keeps Zabrel.Ini: $out"
# A Zabrel.Ini written by hand after the kiosk command stays too.
rm -f "$ZW/Zabrel.Ini"
out=$(quiosque --usuario painel) || fail "run: $out"
bash "$CMD" --desfazer >/dev/null 2>&1 || fail "undo"
printf '[BancoDados]\r\nUsuario=OUTRO\r\n' >"$ZW/Zabrel.Ini"
sh "$SRC/packaging/debian/postrm" purge >/dev/null 2>&1 || fail "purge"
grep -q OUTRO "$ZW/Zabrel.Ini" 2>/dev/null || fail "purge took a Zabrel.Ini the command never made"
rm -f "$ZW/Zabrel.Ini"

# ---------------------------------------------------------------- the administrator's keys
out=$(quiosque --usuario painel) || fail "run: $out"
ini=/home/painel/PDVZabrel/VornPainelSenha.Ini
printf '%s\r\n' '; painel da entrada' '[Configuracoes]' 'Painel=1' 'Terminal=1' '' '[Recursos]' \
  'semoperador=1' 'Status=0.0.0.0:9464' 'StatusChave=abc' '' '[Tela]' 'Monitor=2' '[Voz]' 'Ativa=1' >"$ini"
out=$(quiosque --usuario painel --painel 7) || fail "re-run: $out"
tr -d '\r' <"$ini" >"$tmp/ini"
for l in '; painel da entrada' Status=0.0.0.0:9464 StatusChave=abc '[Tela]' Monitor=2 '[Voz]' Ativa=1 \
         Painel=7 Terminal=1 SemOperador=1; do
  grep -qxF -- "$l" "$tmp/ini" || fail "after a re-run VornPainelSenha.Ini lacks '$l': $(cat "$tmp/ini")"
done
grep -qx 'Painel=1' "$tmp/ini" && fail "the old panel number stayed"
[[ $(grep -ci '^SemOperador=' "$tmp/ini") -eq 1 ]] || fail "SemOperador twice: $(cat "$tmp/ini")"
# A shop's own file is copied before its first change, and undo gives it back whole.
bash "$CMD" --desfazer >/dev/null 2>&1 || fail "undo"
mkdir -p /home/painel/PDVZabrel
printf '[Configuracoes]\r\nPainel=3\r\n[Recursos]\r\nVoz=1\r\n' >"$ini"; chown -R painel:painel /home/painel/PDVZabrel
cp "$ini" "$tmp/ini-da-loja"
out=$(quiosque --usuario painel) || fail "run: $out"
grep -q '^Voz=1' "$ini" && grep -q '^Painel=1' "$ini" || fail "merge: $(cat "$ini")"
bash "$CMD" --desfazer >/dev/null 2>&1 || fail "undo"
cmp -s "$ini" "$tmp/ini-da-loja" || fail "undo did not give the shop's VornPainelSenha.Ini back"
rm -rf /home/painel/PDVZabrel

# ---------------------------------------------------------------- who may be the kiosk user
useradd --no-create-home --gid users comum || fail "useradd comum"
useradd --no-create-home --user-group dividido && useradd --no-create-home --user-group amigo \
  && usermod -a -G dividido amigo || fail "useradd dividido"
useradd --no-create-home --gid dividido colega || fail "useradd colega"
groupadd solto || fail "groupadd solto"
while IFS='|' read -r quem esperado; do
  [[ -n "$quem" ]] || continue
  antes=$(retrato)
  out=$(quiosque --usuario "$quem"); rc=$?
  [[ $rc -eq 2 && "$out" == *"$esperado"* ]] || fail "--usuario $quem: rc $rc, $out"
  [[ "$(retrato)" == "$antes" ]] || fail "--usuario $quem was refused but changed files"
done <<'EOF'
nobody|não é um usuário comum
daemon|não é um usuário comum
comum|grupo só dele
dividido|é também de: amigo colega
solto|já existe um grupo solto
EOF

# ---------------------------------------------------------------- users made, homes kept
antes=$(retrato)
mkdir /home/segundo && echo 'da loja' >/home/segundo/nota
out=$(quiosque --usuario primeiro) || fail "first user: $out"
out=$(quiosque --usuario segundo) || fail "second user: $out"
grep -qx primeiro "$ESTADO/usuario-criado" && grep -qx segundo "$ESTADO/usuario-criado" \
  || fail "the record lost a user it made: $(cat "$ESTADO/usuario-criado")"
out=$(bash "$CMD" --desfazer 2>&1) || fail "undo: $out"
! id primeiro >/dev/null 2>&1 && ! id segundo >/dev/null 2>&1 || fail "undo left a user it made"
[[ ! -e /home/primeiro ]] || fail "undo left the home folder it made"
[[ "$(cat /home/segundo/nota 2>/dev/null)" == 'da loja' ]] || fail "undo removed a home folder that was there before"
rm -rf /home/segundo

# ---------------------------------------------------------------- a rollback goes to its end
# The run fails after making its user and files (nodm without NODM_USER); the user
# cannot be deleted (userdel fails) and yet the files and the login made go.
printf 'NODM_ENABLED=false\n' >/etc/default/nodm
antes=$(fora_de_casa | sem_contas)
printf '#!/bin/sh\necho userdel falhou >&2\nexit 8\n' >"$tmp/bin/userdel"; chmod 755 "$tmp/bin/userdel"
: >/var/lib/isql.log
out=$(VPS_SEM_LOGIN=1 quiosque --usuario terceiro); rc=$?
rm "$tmp/bin/userdel"
[[ $rc -ne 0 && "$out" == *"não foi possível desfazer: usuário terceiro"* ]] \
  || fail "the rollback did not say what it could not undo: rc $rc, $out"
grep -q 'DROP USER' /var/lib/isql.log || fail "the rollback stopped before dropping the login it made"
diff <(echo "$antes") <(fora_de_casa | sem_contas | grep -v '^/var/lib/vornpainelsenha') >&2 \
  || fail "the rollback left files"
# The user it could not delete stays on the record: undo deletes it, and its home.
[[ "$(cat "$ESTADO/usuario-criado")" == terceiro ]] || fail "the record lost the user left behind"
out=$(bash "$CMD" --desfazer 2>&1) || fail "undo of the user left behind: $out"
! id terceiro >/dev/null 2>&1 && [[ ! -e /home/terceiro ]] || fail "undo left the user terceiro"
printf 'NODM_ENABLED=false\nNODM_USER=root\n' >/etc/default/nodm

# ---------------------------------------------------------------- the typed password
: >/var/lib/isql.log
out=$(printf '  senha com brancos \n' | script -qec "bash '$CMD' ${opcoes[*]} --usuario painel" /dev/null) \
  || fail "run on a terminal: $out"
grep -q '^  senha com brancos |SET HEADING OFF; SELECT 1' /var/lib/isql.log \
  || fail "the typed password lost its blanks: $(head -1 /var/lib/isql.log)"
echo "PASS"
