#!/usr/bin/env bash
# Creates the demo database FOLDER/Zabrel.fdb on a Firebird server with the tables
# the panel reads (schema.sql) and one registered panel (store 1, panel 1).
#
# Usage: create-demo-db.sh FOLDER [HOST]
#   FOLDER  absolute folder on the server's machine; the server must be able to write it
#   HOST    server name (default 127.0.0.1)
# Login: VPS_FB_USER (default SYSDBA) and VPS_FB_PASSWORD (default tarnvesel), handed
# to isql through its environment so the password never shows on a command line.
#
# Each run starts from scratch: an existing Zabrel.fdb in FOLDER is dropped and created
# again, so a demo always begins with no calls. Dropping fails while a program is still
# attached to it (stop the panel first).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

folder="${1:-}"; host="${2:-127.0.0.1}"
if [[ -z "$folder" || "$folder" != /* ]]; then
  echo "uso: $(basename "$0") PASTA_ABSOLUTA [SERVIDOR]" >&2; exit 2
fi
case "$folder$host" in *"'"*) echo "create-demo-db: aspas simples não são aceitas" >&2; exit 2;; esac
folder="${folder%/}"
db="$host:$folder/Zabrel.fdb"

ISQL=$(command -v isql-fb || command -v isql || true)
[[ -n "$ISQL" ]] || { echo "create-demo-db: isql-fb não encontrado (rode tools/setup.sh)" >&2; exit 1; }
export ISC_USER="${VPS_FB_USER:-SYSDBA}"
export ISC_PASSWORD="${VPS_FB_PASSWORD:-tarnvesel}"

mkdir -p "$folder"
# the server process may run as another user
chmod 777 "$folder" 2>/dev/null || true

if [[ -e "$folder/Zabrel.fdb" ]]; then
  if ! out=$("$ISQL" -q "$db" 2>&1 <<<"DROP DATABASE;"); then
    echo "create-demo-db: não foi possível apagar $db" >&2; echo "$out" >&2; exit 1
  fi
fi

if ! out=$( { echo "CREATE DATABASE '$db';"; cat "$here/schema.sql"; } | "$ISQL" -q -bail 2>&1 ); then
  echo "create-demo-db: falha ao criar $db" >&2; echo "$out" >&2; exit 1
fi
echo "create-demo-db: banco $db criado"
