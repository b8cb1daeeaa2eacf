#!/usr/bin/env bash
# Starts a Firebird 3 SuperServer on 127.0.0.1:3050 when none listens, and makes sure
# SYSDBA's password is $FB_PASSWORD (default: the program's shipped default).
set -euo pipefail
FB_PASSWORD="${FB_PASSWORD:-tarnvesel}"
listening() { ss -ltn 2>/dev/null | grep -q ':3050 '; }

if ! listening; then
  if [[ -x /usr/sbin/firebird ]]; then
    mkdir -p /var/run/firebird/3.0 2>/dev/null || true
    nohup /usr/sbin/firebird >/tmp/firebird-server.log 2>&1 &
    # tests may stop and restart a server that this script started, and no other
    mkdir -p /tmp/vps-firebird && echo $! >/tmp/vps-firebird/server.pid
  else
    echo "firebird-start: /usr/sbin/firebird not installed" >&2; exit 1
  fi
  for _ in $(seq 1 100); do listening && break; sleep 0.1; done
  listening || { echo "firebird-start: server did not start" >&2; cat /tmp/firebird-server.log >&2; exit 1; }
fi

ISQL=$(command -v isql-fb || echo /usr/bin/isql-fb)
# The security database refuses remote access, so the password is checked and changed
# through a scratch database of our own.
SCRATCH_DIR=/tmp/vps-firebird; SCRATCH="$SCRATCH_DIR/scratch.fdb"
mkdir -p "$SCRATCH_DIR"; chmod 777 "$SCRATCH_DIR" 2>/dev/null || true
run() { # password, sql
  "$ISQL" -q -user SYSDBA -password "$1" "localhost:$SCRATCH" >/dev/null 2>&1 <<<"$2"; }
create() { # password
  "$ISQL" -q >/dev/null 2>&1 <<<"CREATE DATABASE 'localhost:$SCRATCH' USER 'SYSDBA' PASSWORD '$1'; COMMIT;"; }
ok() { if [[ -f "$SCRATCH" ]]; then run "$1" "SELECT 1 FROM RDB\$DATABASE;"; else create "$1"; fi; }
if ! ok "$FB_PASSWORD"; then
  cur=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password 2>/dev/null || true)
  [[ -n "$cur" ]] || { echo "firebird-start: cannot read the SYSDBA password file" >&2; exit 1; }
  ok "$cur" || { echo "firebird-start: neither password is accepted by the server" >&2; exit 1; }
  run "$cur" "ALTER USER SYSDBA PASSWORD '$FB_PASSWORD'; COMMIT;"
  ok "$FB_PASSWORD" || { echo "firebird-start: could not set the SYSDBA password" >&2; exit 1; }
fi
echo "firebird-start: server listening on 127.0.0.1:3050"
