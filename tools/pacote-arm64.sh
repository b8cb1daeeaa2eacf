#!/usr/bin/env bash
# Builds the arm64 Debian package from the tree, in one command (as root):
#   bash tools/pacote-arm64.sh [PASTA_DE_SAIDA]
# Debian's own cross toolchain: a Debian 12 build root made by mmdebstrap, with
# crossbuild-essential-arm64, Qt's moc/uic/rcc for amd64 and the :arm64 libraries, is
# kept in /var/cache/vornpainelsenha-pacote/cruzada-arm64 (made again when the package
# list below changes, or with VPS_PACOTE_RAIZ_NOVA=1). In it tools/pacote.sh
# cross-builds (DEB_HOST_ARCH=arm64) in build-pacote-arm64/ of the tree
# (VPS_PACOTE_BUILD names another folder), with the machine's compiler cache. lintian
# runs here, on the machine, as for amd64. Prints the path of
# vornpainelsenha_<versão>_arm64.deb (default folder: the build folder).
# Environment: VPS_PACOTE_BUILD, VPS_PACOTE_VERSAO, VPS_PACOTE_LINTIAN as tools/pacote.sh;
# VPS_PACOTE_RAIZ_NOVA=1 makes the build root again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
say() { echo "pacote-arm64: $*" >&2; }
[[ $(id -u) -eq 0 ]] || { say "precisa de root (mmdebstrap, chroot, montagens)"; exit 1; }
for c in mmdebstrap dpkg-deb flock; do
  command -v "$c" >/dev/null || { say "falta $c (rode tools/setup.sh)"; exit 1; }
done

build="${VPS_PACOTE_BUILD:-$root/build-pacote-arm64}"
saida="${1:-}"
# What the build root holds: the build machine's tools (amd64) and what CMakeLists.txt
# links, for arm64. qemu-user-static runs the media generators at install time.
pacotes=(crossbuild-essential-arm64 cmake ninja-build pkg-config ccache dpkg-dev file
         qemu-user-static qt6-base-dev-tools
         qt6-base-dev:arm64 qt6-multimedia-dev:arm64 qt6-speech-dev:arm64
         qt6-declarative-dev:arm64 qt6-httpserver-dev:arm64 qt6-websockets-dev:arm64
         libsndfile1-dev:arm64
         firebird-dev:arm64 libstb-dev:arm64 libsystemd-dev:arm64 libgl-dev:arm64
         libxcb1-dev:arm64)
versao_debian=bookworm

# Root's folder, closed to everybody else: the build root is run as root.
cache=/var/cache/vornpainelsenha-pacote
install -d -m 755 -o root -g root "$cache"
install -d -m 700 -o root -g root "$cache/cruzada-arm64"
for d in "$cache" "$cache/cruzada-arm64"; do
  [[ ! -L "$d" && "$(stat -c '%u %A' "$d")" =~ ^0\ d....-..-.$ ]] || { say "$d não é só do root"; exit 1; }
done
raiz="$cache/cruzada-arm64/raiz"
# One run at a time uses or makes the root.
exec {trava}>"$cache/cruzada-arm64/trava"
flock "$trava"

marca="$versao_debian ${pacotes[*]}"
if [[ "${VPS_PACOTE_RAIZ_NOVA:-0}" == 1 || ! -f "$raiz/.vps-pacotes" \
      || "$(cat "$raiz/.vps-pacotes")" != "$marca" ]]; then
  say "raiz de compilação cruzada ($versao_debian, amd64+arm64) em $raiz"
  rm -rf "$raiz" "$raiz.nova"
  fontes=/etc/apt/sources.list.d/debian.sources
  desta_maquina=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [[ -f "$fontes" && "$desta_maquina" == "$versao_debian" ]] || fontes="http://deb.debian.org/debian"
  inicio=$SECONDS
  nice -n 15 mmdebstrap --quiet --variant=minbase --architectures=amd64,arm64 \
    --dpkgopt=force-unsafe-io --dpkgopt='path-exclude=/usr/share/man/*' \
    --dpkgopt='path-exclude=/usr/share/locale/*' --dpkgopt='path-exclude=/usr/share/doc/*' \
    --aptopt='Acquire::Languages "none"' --include="$(IFS=,; echo "${pacotes[*]}")" \
    "$versao_debian" "$raiz.nova" "$fontes" >"$cache/cruzada-arm64/mmdebstrap.log" 2>&1 \
    || { cat "$cache/cruzada-arm64/mmdebstrap.log" >&2; say "mmdebstrap falhou"; exit 1; }
  printf '%s\n' "$marca" >"$raiz.nova/.vps-pacotes"
  mv "$raiz.nova" "$raiz"
  say "raiz feita em $((SECONDS - inicio)) s"
fi

# The tree, the build folder and the compiler cache, seen at fixed places in the root.
mkdir -p "$build"
ccache_dir=""
command -v ccache >/dev/null && ccache_dir=$(ccache -k cache_dir 2>/dev/null || true)
[[ -n "$ccache_dir" ]] && mkdir -p "$ccache_dir"
montados=()
limpar() {
  local i
  for ((i=${#montados[@]}-1; i>=0; i--)); do
    umount "${montados[i]}" 2>/dev/null || umount -l "${montados[i]}"
  done
}
trap limpar EXIT
montar() { # origem destino-na-raiz
  mkdir -p "$raiz$2"
  if [[ "$1" == proc ]]; then mount -t proc proc "$raiz$2"; else mount --bind "$1" "$raiz$2"; fi
  montados+=("$raiz$2")
}
montar proc /proc
montar /dev /dev
montar "$root" /src
montar "$build" /build
[[ -n "$ccache_dir" ]] && montar "$ccache_dir" /ccache
data=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}
ambiente=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEB_HOST_ARCH=arm64
          SOURCE_DATE_EPOCH="$data" VPS_PACOTE_BUILD=/build VPS_PACOTE_LINTIAN=0)
[[ -n "${VPS_PACOTE_VERSAO:-}" ]] && ambiente+=(VPS_PACOTE_VERSAO="$VPS_PACOTE_VERSAO")
[[ -n "$ccache_dir" ]] && ambiente+=(CCACHE_DIR=/ccache)
deb_dentro=$(nice -n 15 chroot "$raiz" /usr/bin/env -i "${ambiente[@]}" bash /src/tools/pacote.sh)
deb="$build/${deb_dentro#/build/}"
[[ -f "$deb" ]] || { say "o pacote não saiu em $deb"; exit 1; }
if [[ -n "$saida" ]]; then
  mkdir -p "$saida"
  cp "$deb" "$saida/"
  deb="$(cd "$saida" && pwd)/$(basename "$deb")"
fi

if [[ "${VPS_PACOTE_LINTIAN:-1}" != 0 ]] && command -v lintian >/dev/null; then
  # as for amd64: no error may be left; each warning left is explained in
  # packaging/debian/lintian-overrides
  lintian --fail-on error "$deb" >&2 || { say "lintian achou erros em $deb"; exit 1; }
fi
echo "$deb"
