#!/usr/bin/env bash
# Checks that the Windows-only sources compile with the mingw-w64 cross compiler.
# Exit code 77 (skipped) when the cross compiler is not installed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cxx="${MINGW_CXX:-x86_64-w64-mingw32-g++}"
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "skipped: $cxx not found"
  exit 77
fi
for src in platform/TextFileLock.cpp platform/TextFileLock_win.cpp saude/ResidentMemory_win.cpp; do
  "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I"$root" "$root/$src"
  echo "ok: $src"
done
