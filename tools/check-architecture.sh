#!/usr/bin/env bash
# The functions that docs/architecture.md names under "Where things happen" are still
# defined in the files it names beside them: a rename or a move that leaves the guide
# behind fails here.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
doc="$root/docs/architecture.md"
section=$(awk '/^## Where things happen/{on=1; next} /^## /{on=0} on' "$doc")
[[ -n "$section" ]] || { echo "no section 'Where things happen' in $doc"; exit 1; }
fails=0
checked=0
file=""
# Code spans in order: a span holding a path names the source file of the functions
# after it.
while IFS= read -r span; do
  if [[ "$span" == */*.* ]]; then
    file="$span"
    [[ -f "$root/$file" ]] || { echo "missing file: $file"; fails=$((fails + 1)); }
    continue
  fi
  [[ "$span" =~ ^[A-Za-z_][A-Za-z0-9_:]*$ ]] || continue
  [[ "$file" == *.cpp && -f "$root/$file" ]] || continue
  # A definition: the qualified name (or a free function) followed by its parameters,
  # at the start of a line after its return type, never a call inside a body.
  if grep -Eq "^[A-Za-z_].*(^|[ *&])${span}\(" "$root/$file"; then
    checked=$((checked + 1))
  else
    echo "$file does not define $span"
    fails=$((fails + 1))
  fi
done < <(grep -o '`[^`]*`' <<<"$section" | tr -d '`')
if ((fails)); then
  echo "docs/architecture.md names $fails function(s) or file(s) the code no longer has"
  exit 1
fi
echo "architecture paths: $checked functions found where the guide says"
