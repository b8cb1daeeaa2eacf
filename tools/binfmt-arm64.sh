#!/usr/bin/env bash
# Lets this amd64 machine run arm64 programs (an arm64 Debian root, the arm64 package's
# test) through qemu-user-static: mounts binfmt_misc where it is not mounted and
# enables Debian's qemu-aarch64 entry (fix_binary: the interpreter is loaded here, so
# it works inside chroots too). Idempotent; as root. Exit 1 when it cannot.
set -euo pipefail
b=/proc/sys/fs/binfmt_misc
[[ $(id -u) -eq 0 ]] || { echo "binfmt-arm64: needs root" >&2; exit 1; }
command -v update-binfmts >/dev/null && [[ -f /usr/share/binfmts/qemu-aarch64 ]] \
  || { echo "binfmt-arm64: qemu-user-static and binfmt-support are not installed" >&2; exit 1; }
mountpoint -q "$b" || mount -t binfmt_misc binfmt_misc "$b"
grep -qx enabled "$b/qemu-aarch64" 2>/dev/null || update-binfmts --enable qemu-aarch64 >/dev/null
grep -qx enabled "$b/qemu-aarch64"
