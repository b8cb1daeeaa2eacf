#!/usr/bin/env bash
# Every X server a test, benchmark or script starts runs with -noreset. Without it the
# server resets each time its last client leaves, and a client connecting during that
# reset is refused: one run of the panel ending while the next starts (or xdotool asks)
# then fails with "could not connect to display".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bad=0
# shell: a command line that starts Xvfb or Xorg
while IFS= read -r linha; do
  if [[ "$linha" != *-noreset* ]]; then
    echo "without -noreset: $linha"; bad=1
  fi
done < <(grep -rnE --include='*.sh' '(^|[[:space:](])(exec +)?(Xvfb|Xorg) +-' tests tools bench || true)
# C++: only the shared test server starts Xvfb
while IFS= read -r f; do
  [[ "$f" == tests/support/ServidorXTeste.cpp ]] && continue
  echo "$f starts Xvfb itself; use tests/support/ServidorXTeste"; bad=1
done < <(grep -rlE --include='*.cpp' --include='*.h' 'QStringLiteral\("Xvfb"\) *,' tests bench tools || true)
grep -q -- '"-noreset"' tests/support/ServidorXTeste.cpp || { echo "ServidorXTeste without -noreset"; bad=1; }
exit "$bad"
