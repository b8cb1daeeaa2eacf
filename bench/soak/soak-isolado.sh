#!/usr/bin/env bash
# Runs soak.sh in namespaces of its own (mount, network, PID): its own loopback, /tmp,
# Firebird server (on a copy of the security database, with its own lock folder) and X
# server. Its server restarts and attachment cuts then reach nothing else on the
# machine, so a long soak can run beside builds and test suites that use the machine's
# own server. Needs root (unshare); every argument goes to soak.sh.
# Usage: sudo bash bench/soak/soak-isolado.sh --duration 2h
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
SRC="${VPS_SOURCE_DIR:-$(cd "$here/../.." && pwd)}"

if [[ "${1:-}" != "--dentro" ]]; then
  [[ $(id -u) -eq 0 ]] || { echo "soak-isolado: needs root" >&2; exit 77; }
  command -v unshare >/dev/null || { echo "soak-isolado: unshare not installed" >&2; exit 77; }
  # inside, $$ (soak.sh's default seed) would be the same small number every time
  export VPS_SOAK_SEED="${VPS_SOAK_SEED:-$$}"
  exec unshare --mount --net --pid --fork --mount-proc bash "${BASH_SOURCE[0]}" --dentro "$@"
fi
shift

# Nothing mounted here may reach the machine's own mount table.
mount --make-rprivate /
ip link set lo up
# The build may live under /tmp: keep it reachable through a bind before /tmp is replaced.
BIN="${VPS_BINARY_DIR:-$SRC/build}"
if [[ "$SRC" == /tmp/* || "$BIN" == /tmp/* ]]; then
  mkdir -p /run/soak-fonte
  mount -t tmpfs tmpfs /run/soak-fonte
  mkdir -p /run/soak-fonte/tmp
  mount --rbind /tmp /run/soak-fonte/tmp
  [[ "$SRC" == /tmp/* ]] && SRC="/run/soak-fonte$SRC"
  [[ "$BIN" == /tmp/* ]] && BIN="/run/soak-fonte$BIN"
fi
mount -t tmpfs -o mode=1777 tmpfs /tmp
mount -t tmpfs -o mode=1777 tmpfs /dev/shm
# The server keeps its lock and run files in /tmp/firebird and /run/firebird; the
# security database must not be shared with the machine's server.
mkdir -p /run/firebird && mount -t tmpfs tmpfs /run/firebird && mkdir -p /run/firebird/3.0
sistema=/var/lib/firebird/3.0/system
copia=$(mktemp -d /tmp/seguranca.XXXXXX)
cp -a "$sistema/." "$copia/"
mount --bind "$copia" "$sistema"

bash "$SRC/tools/firebird-start.sh"
export XDG_RUNTIME_DIR=/tmp/xdg
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
bash "$SRC/tools/pulse-start.sh" >/dev/null 2>&1 || echo "soak-isolado: no sound server (the panel plays into none)" >&2
VPS_SOURCE_DIR="$SRC" VPS_BINARY_DIR="$BIN" bash "$SRC/bench/soak/soak.sh" "$@"
