# shellcheck shell=bash
# The package tests' shared steps (sourced by raiz_limpa.sh and raiz_arm64.sh): a clean
# Debian root made by mmdebstrap, the package installed in it by apt, the programs'
# --versao, a database with a registered panel, and the panel, as the kiosk user
# under Xvfb, showing a call recorded by vps_chamar on this machine's Firebird server.
# Expects SRC; sets tmp, raiz, login, FB_PASSWORD and the cleanup on exit.
# ESPERA_FATOR multiplies the waits for the panel (an emulated root is slower).
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $(date +%T) $*"; }
ESPERA_FATOR=${ESPERA_FATOR:-1}

# Root, the given commands, the Firebird server; the work folder and its cleanup.
comum_inicio() { # commands the test needs
  [[ $(id -u) -eq 0 ]] || skip "needs root (chroot, mounts)"
  local c
  for c in mmdebstrap Xvfb isql-fb dpkg-deb "$@"; do
    command -v "$c" >/dev/null || skip "$c not installed (tools/setup.sh installs it)"
  done
  FB_PASSWORD="${VPS_TEST_FB_PASSWORD:-${FB_PASSWORD:-tarnvesel}}"
  ss -ltn 2>/dev/null | grep -q ':3050 ' || bash "$SRC/tools/firebird-start.sh" >/dev/null

  tmp=$(mktemp -d /tmp/vps-pacote.XXXXXX)
  chmod 755 "$tmp" # the Firebird server opens the database in it
  raiz="$tmp/raiz"
  login="VPS_PT_$$" # its own login: the server's users are shared with other tests
  montados=(); xvfb_pid=""; painel_pid=""; login_feito=0
  trap limpar EXIT
}
limpar() {
  set +e
  [[ -n "$painel_pid" ]] && kill "$painel_pid" 2>/dev/null && wait "$painel_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  for ((i=${#montados[@]}-1; i>=0; i--)); do umount -l "${montados[i]}"; done
  if ((login_feito)); then
    ISC_USER=SYSDBA ISC_PASSWORD="$FB_PASSWORD" isql-fb -q "127.0.0.1:$tmp/banco/Zabrel.fdb" \
      <<<"DROP USER $login; COMMIT;" >/dev/null 2>&1
  fi
  # nothing of the root may be mounted any more before it goes
  if grep -q " $raiz" /proc/mounts; then
    echo "left $tmp (still mounted)" >&2
  elif [[ -n "${VPS_PACOTE_MANTER:-}" ]]; then
    echo "kept $tmp" >&2
  else
    rm -rf "$tmp"
  fi
}
dentro() { chroot "$raiz" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }

# A clean minbase root of the release, of this machine's architecture or of another
# one (run through qemu-user-static), mounted and ready for apt.
fazer_raiz() { # release [architecture]
  local versao_debian=$1 arq=${2:-} fontes desta_maquina cache cache_hook m
  local arquiteturas=()
  [[ -n "$arq" ]] && arquiteturas=(--architectures="$arq")
  # The machine's package cache for its own release, linked in (not shared: apt in the
  # root deletes freely); another release or architecture keeps a cache of its own,
  # filled by comum_guardar_cache from what its root fetched, so that its packages never
  # meet this machine's.
  fontes=/etc/apt/sources.list.d/debian.sources
  desta_maquina=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  if [[ "$versao_debian" == "$desta_maquina" && -z "$arq" ]]; then
    cache=/var/cache/apt/archives
  else
    cache=/var/cache/vornpainelsenha-pacote/$versao_debian${arq:+-$arq}
    install -d -m 755 /var/cache/vornpainelsenha-pacote "$cache"
    # The machine's mirrors, with the other release's suites (and its security suite).
    if [[ "$versao_debian" != "$desta_maquina" ]]; then
      if [[ -f "$fontes" && -n "$desta_maquina" ]]; then
        sed "s/\b$desta_maquina\b/$versao_debian/g" "$fontes" >"$tmp/debian.sources"
        fontes="$tmp/debian.sources"
      else
        fontes="http://deb.debian.org/debian"
      fi
    fi
  fi
  [[ -f "$fontes" ]] || fontes="http://deb.debian.org/debian"
  raiz_cache=$cache
  cache_hook="mkdir -p \"\$1/var/cache/apt/archives\" && { cp -l $cache/*.deb \"\$1/var/cache/apt/archives/\" 2>/dev/null || true; }"
  # No manuals or translations of messages in the root: less to unpack, nothing tested.
  local opcoes=(--quiet --variant=minbase "${arquiteturas[@]}" --skip=essential/unlink,cleanup/apt
    --dpkgopt=force-unsafe-io --dpkgopt='path-exclude=/usr/share/man/*'
    --dpkgopt='path-exclude=/usr/share/locale/*' --aptopt='Acquire::Languages "none"'
    --setup-hook="$cache_hook")
  if [[ -z "$arq" ]]; then
    mmdebstrap "${opcoes[@]}" "$versao_debian" "$raiz" "$fontes" >"$tmp/mmdebstrap.log" 2>&1 \
      || { cat "$tmp/mmdebstrap.log" >&2; fail "mmdebstrap failed"; }
  else
    # Emulated, mmdebstrap takes many minutes: the bare minbase root is kept as a
    # tarball for a week and unpacked anew for each run (nothing of the package is in
    # it); apt's lists are fetched again below.
    local base=/var/cache/vornpainelsenha-pacote/$versao_debian-$arq-minbase.tar
    if [[ ! -f "$base" || -n "$(find "$base" -mmin +10080)" ]]; then
      rm -f "$base.novo"
      mmdebstrap "${opcoes[@]}" --customize-hook='rm -f "$1"/var/cache/apt/archives/*.deb' \
        --format=tar "$versao_debian" "$base.novo" "$fontes" \
        >"$tmp/mmdebstrap.log" 2>&1 || { cat "$tmp/mmdebstrap.log" >&2; fail "mmdebstrap failed"; }
      chmod 600 "$base.novo"; mv "$base.novo" "$base"
    fi
    mkdir -m 755 "$raiz"
    tar -C "$raiz" --numeric-owner -xpf "$base" || fail "cannot unpack $base"
  fi
  # The manuals' folders stay: Debian 13's firebird3.0-utils points an alternative at its
  # manual page, and update-alternatives fails where the folder is missing.
  mkdir -p "$raiz"/usr/share/man/man{1..8}
  [[ -d /tmp/.X11-unix ]] || install -d -m 1777 /tmp/.X11-unix
  for m in proc sys dev tmp/.X11-unix; do
    mkdir -p "$raiz/$m"
    case $m in proc) mount -t proc proc "$raiz/proc";; *) mount --bind "/$m" "$raiz/$m";; esac
    montados+=("$raiz/$m")
  done
  cp /etc/resolv.conf "$raiz/etc/resolv.conf"
  # No services start inside a root.
  printf '#!/bin/sh\nexit 101\n' >"$raiz/usr/sbin/policy-rc.d"; chmod 755 "$raiz/usr/sbin/policy-rc.d"
  if [[ -n "$arq" ]]; then
    dentro apt-get update -q >"$tmp/apt-update.log" 2>&1 || { cat "$tmp/apt-update.log" >&2; fail "apt-get update"; }
  fi
}

# The package with its dependencies and nodm; the list of its files in
# $tmp/arquivos-do-pacote.
instalar_pacote() { # deb
  step "apt-get install --no-install-recommends ./$(basename "$1") nodm"
  cp "$1" "$raiz/root/"
  dentro DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "/root/$(basename "$1")" nodm >"$tmp/apt.log" 2>&1 || { tail -30 "$tmp/apt.log" >&2; fail "apt-get install"; }
  dentro dpkg -L vornpainelsenha | sort >"$tmp/arquivos-do-pacote"
}

# What the root fetched, into its own cache (not this machine's).
guardar_cache() {
  if [[ "$raiz_cache" != /var/cache/apt/archives ]]; then
    # Copies, root's: the files in the root's cache belong to that root's apt.
    find "$raiz/var/cache/apt/archives" -maxdepth 1 -type f -name '*.deb' \
      -exec cp -n --no-preserve=all -t "$raiz_cache" {} +
  fi
}

# The three programs answer --versao with the package's version; the package's files
# are root's and nobody else may write them.
conferir_versoes() { # package version
  local p out estranhos
  step "--versao"
  for p in /opt/vornpainelsenha/ZabrelWin/VornPainelSenha vps_chamar vps_indice; do
    out=$(dentro "$p" --versao 2>&1) || fail "$p --versao: $out"
    [[ "$out" == *" ${1%%[+~-]*}"* ]] || fail "$p --versao says '$out', package is $1"
  done
  estranhos=$(cd "$raiz" && find opt/vornpainelsenha usr/lib/systemd/user/vornpainelsenha.service \
    usr/sbin/vornpainelsenha-quiosque \( ! -user root -o -perm /022 \) -print)
  [[ -z "$estranhos" ]] || fail "package files not root's read-only: $estranhos"
}

# The demo database in $tmp/banco and the kiosk command for it (array quiosque).
banco_com_painel() {
  step "database with a registered panel"
  VPS_FB_USER=SYSDBA VPS_FB_PASSWORD="$FB_PASSWORD" bash "$SRC/tools/demo/create-demo-db.sh" "$tmp/banco" \
    >"$tmp/banco.log" 2>&1 || { cat "$tmp/banco.log" >&2; fail "demo database"; }
  quiosque=(vornpainelsenha-quiosque --loja 1 --servidor 127.0.0.1 --pasta-banco "$tmp/banco"
            --painel 1 --terminal 1 --usuario painel --login-painel "$login")
}

# Waits until the panel's error output has a line matching the pattern.
espera() { # pattern seconds
  local i
  for ((i=0; i<$2*10*ESPERA_FATOR; i++)); do
    grep -q "$1" "$tmp/painel.err" && return 0
    kill -0 "$painel_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The panel, started as the kiosk user's unit starts it (its working folder) under
# Xvfb, shows a call recorded by vps_chamar with the installation's Zabrel.Ini and an
# administrator's login; then it is stopped.
painel_mostra_chamada() {
  local tela fd pasta
  step "the panel, as the kiosk user, shows a call"
  exec {fd}< <(Xvfb -displayfd 1 -screen 0 1366x768x24 -noreset -nolisten tcp 2>"$tmp/xvfb.log")
  xvfb_pid=$!
  read -r -t 30 -u "$fd" tela || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  pasta=$(sed -n 's/^WorkingDirectory=//p' "$raiz/usr/lib/systemd/user/vornpainelsenha.service")
  pasta=${pasta//%h/\/home\/painel}
  chroot --userspec=painel:painel "$raiz" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/painel \
    DISPLAY=":$tela" QT_QPA_PLATFORM=xcb VPS_TRACE_TELA=1 LANG=C.UTF-8 \
    sh -c 'cd "$1" && exec /opt/vornpainelsenha/ZabrelWin/VornPainelSenha' sh "$pasta" \
    >"$tmp/painel.out" 2>"$tmp/painel.err" &
  painel_pid=$!
  espera '^TELA ' 60 || { cat "$tmp/painel.err" >&2; fail "the panel showed nothing"; }
  [[ -e "$raiz$pasta/ATIVO_VornPainelSenha.001" ]] || fail "no lock file in $pasta"
  dentro VPS_FB_USER=SYSDBA VPS_FB_PASSWORD="$FB_PASSWORD" vps_chamar --numero 4321 --info TESTE \
    >"$tmp/chamar.log" 2>&1 || { cat "$tmp/chamar.log" >&2; fail "vps_chamar"; }
  espera '^TELA 4321|' 30 || { cat "$tmp/painel.err" >&2; fail "the call did not show"; }
  kill "$painel_pid"; wait "$painel_pid" 2>/dev/null || true; painel_pid=""
}
