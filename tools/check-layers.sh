#!/usr/bin/env bash
# The libraries form layers: a folder may include only from its own layer and the
# ones below it. Prints every include that reaches up, and fails when there is one.
#   base: common | database | platform | gui: gui, controls, dialogs | panel |
#   start-up: app. The panel and the dialogs never reach the database layer: only the
#   start-up (and the tools) talk to the server.
#   The status endpoint (saude) stands beside them: it builds on common only, and only
#   the start-up starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
declare -A allowed=(
  [common]="common"
  [database]="common database"
  [saude]="common saude"
  [platform]="common platform"
  [gui]="common gui"
  [controls]="common gui controls"
  [dialogs]="common gui controls dialogs"
  [panel]="common platform gui controls dialogs panel"
  [app]="common database platform gui controls dialogs panel saude app"
)
bad=0
for folder in "${!allowed[@]}"; do
  for file in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
    [[ -e "$file" ]] || continue
    while IFS= read -r inc; do
      top="${inc%%/*}"
      [[ "$inc" == */* ]] || continue # same-folder and generated headers
      if [[ " ${allowed[$folder]} " != *" $top "* ]]; then
        echo "${file#$root/}: includes \"$inc\""
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done
exit $bad
