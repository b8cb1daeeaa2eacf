#!/usr/bin/env bash
# The C++ sources follow .clang-format: lists the files that do not and fails.
# Usage: bash tools/check-format.sh [--fix]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
fmt="${CLANG_FORMAT:-clang-format}"
mapfile -t files < <(find app bench common controls database dialogs fuzz gui panel platform \
                          saude tests tools -type f \( -name '*.cpp' -o -name '*.h' \) \
                          -not -path '*/corpus/*' | sort)
if [[ "${1:-}" == "--fix" ]]; then
  "$fmt" -i "${files[@]}"
  exit 0
fi
# One run over every file: its warnings name the files that differ.
if out=$("$fmt" --dry-run --Werror "${files[@]}" 2>&1); then
  exit 0
fi
grep -oE '^[^:]+\.(cpp|h)' <<<"$out" | sort -u | sed 's/$/: not formatted (bash tools\/check-format.sh --fix)/'
exit 1
