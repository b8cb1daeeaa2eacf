#!/usr/bin/env bash
# The installation takes or runs only files that the target vps_instalacao builds, so
# that a fresh clone can build that one target and install (tools/demo.sh and
# tools/pacote.sh do exactly that). Reads the install scripts CMake wrote into the build
# folder and the build's own command list for the target.
# Usage: check-install-targets.sh <build folder (Ninja)>
set -euo pipefail
bin="$(cd "$1" && pwd)"
command -v ninja >/dev/null || { echo "ninja is needed" >&2; exit 77; }
feitos=$(ninja -C "$bin" -t commands vps_instalacao | grep -oE ' -o [^ ]+' | sed 's/^ -o //' | sort -u)
bad=0; vistos=0
while IFS= read -r f; do
  rel=${f#"$bin"/}
  vistos=$((vistos + 1))
  grep -qxF -- "$rel" <<<"$feitos" || { echo "installed but not built by vps_instalacao: $rel"; bad=1; }
done < <(find "$bin" -name cmake_install.cmake -exec grep -ohE "\"$bin/[^\"\$]+\"" {} + \
           | tr -d '"' | grep -v '/cmake_install\.cmake$' | sort -u)
((vistos > 0)) || { echo "no installed file of the build folder found in its install scripts"; exit 1; }
exit "$bad"
