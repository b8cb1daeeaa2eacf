#!/usr/bin/env bash
# Builds the Debian package from the tree, in one command:
#   bash tools/pacote.sh [PASTA_DE_SAIDA]
# Build in build-pacote/ (its own folder; -O2 -g as the tests' build, so the compiler
# cache serves both, and stripped in the package as Debian does); a folder given in
# VPS_PACOTE_BUILD that is already configured is built as it is,
# `cmake --install` into a staging root under /opt/vornpainelsenha, then Debian's own
# tools: dpkg-shlibdeps for what the programs link, dpkg-deb for the archive. Prints
# the path of vornpainelsenha_<versão>_<arq>.deb (default folder: build-pacote/).
# Environment: VPS_PACOTE_BUILD (build folder), VPS_PACOTE_VERSAO (package version,
# default the project's), VPS_PACOTE_LINTIAN=0 skips lintian.
# With DEB_HOST_ARCH set to another architecture (as tools/pacote-arm64.sh does, in a
# root that has Debian's cross compiler and that architecture's libraries) it
# cross-builds in build-pacote-<arq>/: the compiler and pkg-config of
# DEB_HOST_GNU_TYPE, Qt's moc/uic/rcc of the build machine, the media generators run
# under qemu-user, and dpkg-shlibdeps reads that architecture's libraries.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
say() { echo "pacote: $*" >&2; }
command -v dpkg-architecture >/dev/null || { say "falta dpkg-architecture (pacote dpkg-dev; rode tools/setup.sh)"; exit 1; }
arq=$(dpkg-architecture -qDEB_HOST_ARCH)
cruzado=()
if [[ "$arq" != "$(dpkg-architecture -qDEB_BUILD_ARCH)" ]]; then
  # every DEB_HOST_* of that architecture, for dpkg-shlibdeps too
  eval "$(dpkg-architecture -a"$arq" -s 2>/dev/null)"
  alvo=$DEB_HOST_GNU_TYPE
  cpu=$DEB_HOST_GNU_CPU
  for c in "$alvo-g++" "$alvo-pkg-config" "$alvo-strip" "qemu-$cpu-static"; do
    command -v "$c" >/dev/null || { say "falta $c para compilar para $arq"; exit 1; }
  done
  cruzado=(-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR="$cpu"
           -DCMAKE_CXX_COMPILER="$alvo-g++" -DPKG_CONFIG_EXECUTABLE="$(command -v "$alvo-pkg-config")"
           -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v "qemu-$cpu-static")")
  build="${VPS_PACOTE_BUILD:-$root/build-pacote-$arq}"
  strip_="$alvo-strip"
else
  build="${VPS_PACOTE_BUILD:-$root/build-pacote}"
  strip_="strip"
fi
saida="${1:-$build}"
deb_dir="$root/packaging/debian"
for c in dpkg-deb dpkg-shlibdeps; do
  command -v "$c" >/dev/null || { say "falta $c (pacote dpkg-dev; rode tools/setup.sh)"; exit 1; }
done

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVPS_WERROR=ON \
        -DVPS_BUILD_TESTS=OFF -DVPS_BUILD_BENCH=OFF "${launcher[@]}" "${cruzado[@]}" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" \
      --target vps_instalacao >&2

versao="${VPS_PACOTE_VERSAO:-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")}"
[[ "$versao" =~ ^[0-9][A-Za-z0-9.+~-]*$ ]] || { say "versão inválida: '$versao'"; exit 1; }
inst=/opt/vornpainelsenha
zw="$inst/ZabrelWin"

trabalho="$build/pacote"
raiz="$trabalho/raiz"
rm -rf "$trabalho"
mkdir -p "$raiz"
# Package files: root's, read-only for everybody else, whatever the umask here.
umask 022
DESTDIR="$raiz" cmake --install "$build" --prefix "$inst" >"$trabalho/install.log"

# The user unit where systemd looks for units of every user. Its working folder, where
# the lock file goes, is the kiosk user's own settings folder: the package's files are
# root's.
mkdir -p "$raiz/usr/lib/systemd/user"
rm "$raiz$zw/vornpainelsenha.service"
sed -e "s|@VPS_ZABRELWIN@|$zw|g" -e "s|@VPS_PASTA_TRABALHO@|%h/PDVZabrel|g" \
    "$root/tools/kiosk/vornpainelsenha.service.in" >"$raiz/usr/lib/systemd/user/vornpainelsenha.service"
# The tools by name from a shell; each finds its own folder (and Zabrel.Ini) through
# the link.
mkdir -p "$raiz/usr/bin" "$raiz/usr/sbin"
ln -s "$zw/vps_chamar" "$raiz/usr/bin/vps_chamar"
ln -s "$zw/vps_indice" "$raiz/usr/bin/vps_indice"
install -m 755 "$root/tools/kiosk/vornpainelsenha-quiosque" "$raiz/usr/sbin/"

doc="$raiz/usr/share/doc/vornpainelsenha"
mkdir -p "$doc" "$raiz/usr/share/lintian/overrides"
install -m 644 "$deb_dir/copyright" "$doc/copyright"
install -m 644 "$root/docs/instalacao.md" "$doc/instalacao.md"
data=$(date -R -u -d "@${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}")
sed -e "s/@VERSAO@/$versao/" -e "s/@DATA@/$data/" "$deb_dir/changelog" | gzip -9n >"$doc/changelog.gz"
install -m 644 "$deb_dir/lintian-overrides" "$raiz/usr/share/lintian/overrides/vornpainelsenha"

programas=("$raiz$zw/VornPainelSenha" "$raiz$zw/vps_chamar" "$raiz$zw/vps_indice")
"$strip_" --strip-unneeded --remove-section=.comment --remove-section=.note "${programas[@]}"
find "$raiz" -type d -exec chmod 755 {} +
find "$raiz" -type f -exec chmod 644 {} +
chmod 755 "${programas[@]}" "$raiz/usr/sbin/vornpainelsenha-quiosque" "$raiz$zw/vornpainelsenha-sessao"

# dpkg-shlibdeps wants a source package's control file in its working folder.
mkdir -p "$trabalho/shlibs/debian"
printf 'Source: vornpainelsenha\n\nPackage: vornpainelsenha\nArchitecture: any\n' \
  >"$trabalho/shlibs/debian/control"
shlibs=$(cd "$trabalho/shlibs" && dpkg-shlibdeps -O "${programas[@]}" 2>"$trabalho/shlibdeps.log") \
  || { cat "$trabalho/shlibdeps.log" >&2; exit 1; }
shlibs=${shlibs#shlibs:Depends=}

mkdir -p "$raiz/DEBIAN"
tamanho=$(du -sk --apparent-size "$raiz" | cut -f1)
sed -e "s/@VERSAO@/$versao/" -e "s/@ARQUITETURA@/$arq/" -e "s/@TAMANHO@/$tamanho/" \
    -e "s/@SHLIBS@/$shlibs/" "$deb_dir/control.in" >"$raiz/DEBIAN/control"
install -m 755 "$deb_dir/postrm" "$raiz/DEBIAN/postrm"
(cd "$raiz" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z \
   | xargs -0 md5sum) >"$raiz/DEBIAN/md5sums"
chmod 644 "$raiz/DEBIAN/md5sums" "$raiz/DEBIAN/control"

mkdir -p "$saida"
deb="$(cd "$saida" && pwd)/vornpainelsenha_${versao}_${arq}.deb"
dpkg-deb --root-owner-group -Zxz --build "$raiz" "$deb" >/dev/null

if [[ "${VPS_PACOTE_LINTIAN:-1}" != 0 ]] && command -v lintian >/dev/null; then
  # no error may be left; each warning left is explained in packaging/debian/lintian-overrides
  lintian --fail-on error "$deb" >&2 || { say "lintian achou erros em $deb"; exit 1; }
fi
echo "$deb"
