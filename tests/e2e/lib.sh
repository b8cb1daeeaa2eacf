# Shared by the end-to-end scripts and the soak run: a private world (database,
# installation, current folder) on the local server, the panel's own Xvfb, and the
# shared database server's stop. Sourced after SRC and BIN are set.
# The functions return non-zero on failure; each script reports it its own way.

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/xdg}"
export VPS_FB_PASSWORD="${VPS_FB_PASSWORD:-tarnvesel}"

skip() { echo "SKIP: $*"; exit 77; }
step() { echo "== $*"; }
# need TOOL...: skips the run (exit 77) when a tool is not installed
need() {
  local t
  for t in "$@"; do command -v "$t" >/dev/null || skip "$t not installed"; done
}

# alive PID: the process exists and is no zombie
alive() { [[ -e "/proc/$1" ]] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }

base="${VPS_TEST_FB_DIR:-/tmp/vps-firebird}"

# world NAME: a scratch folder $tmp under $base with the database folder $dbdir (its
# address $db), the installation prefix $inst with the program's folder $zw, the
# current folder $run and the panel settings folder $pdv
world() {
  mkdir -p "$base"; chmod 777 "$base" 2>/dev/null || true
  tmp=$(mktemp -d "$base/$1.XXXXXX") || return 1
  chmod 777 "$tmp"
  dbdir="$tmp/banco"; inst="$tmp/inst"; run="$tmp/run"; pdv="$tmp/PDVZabrel"
  zw="$inst/ZabrelWin"
  db="127.0.0.1:$dbdir/Zabrel.fdb"
  mkdir -p "$run" "$pdv"
}

# install_world: the demo database, the program installed into $inst and its
# Zabrel.Ini pointing at that database on the local server; prints what went wrong
install_world() {
  bash "$SRC/tools/demo/create-demo-db.sh" "$dbdir" >/dev/null || { echo "create-demo-db.sh failed"; return 1; }
  cmake --install "$BIN" --prefix "$inst" >"$tmp/install.log" 2>&1 \
    || { cat "$tmp/install.log"; echo "cmake --install failed"; return 1; }
  printf '[Configuracoes]\r\nLojaPadrao=1\r\nServidor=127.0.0.1\r\nPathDB=%s/\r\n' "$dbdir" >"$zw/Zabrel.Ini"
}

# stop_pid PID [TENTHS]: asks a child process to end (TERM), gives it up to TENTHS
# tenths of a second (40), then kills it; reaps it either way. Empty PID: nothing.
stop_pid() {
  [[ -n "$1" ]] || return 0
  if kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null
    for _ in $(seq "${2:-40}"); do alive "$1" || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
  fi
  wait "$1" 2>/dev/null
  return 0
}

drop_world_db() {
  ISC_USER=SYSDBA ISC_PASSWORD="$VPS_FB_PASSWORD" isql-fb -q "$db" <<<"DROP DATABASE;" >/dev/null 2>&1
}

# start_xvfb [WxH]: an X server of our own, 1366 x 768 unless told ($xvfb_pid),
# exported as DISPLAY
start_xvfb() {
  exec 3>"$tmp/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1366x768}x24" -noreset -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [[ -s "$tmp/display" ]] && break; sleep 0.1; done
  [[ -s "$tmp/display" ]] || return 1
  export DISPLAY=":$(tr -d '[:space:]' <"$tmp/display")"
}

# the database server's process when tools/firebird-start.sh started it (only that one
# may be stopped by a test)
our_server_pid() {
  local p; p=$(cat "$base/server.pid" 2>/dev/null || true)
  [[ -n "$p" && "$(readlink "/proc/$p/exe" 2>/dev/null)" == */firebird ]] && echo "$p"
}

stop_server() {
  local p; p=$(our_server_pid) || return 1
  # a polite stop first; the server may wait for its attachments, so then a hard one
  kill -TERM "$p"
  for _ in $(seq 30); do alive "$p" || break; sleep 0.1; done
  kill -KILL "$p" 2>/dev/null
  for _ in $(seq 100); do alive "$p" || break; sleep 0.1; done
  alive "$p" && return 1
  for _ in $(seq 50); do ss -ltn 2>/dev/null | grep -q ':3050 ' || break; sleep 0.1; done
  return 0
}

# cut_attachments: the server drops every attachment of the world's database but ours
cut_attachments() {
  ISC_USER=SYSDBA ISC_PASSWORD="$VPS_FB_PASSWORD" timeout 20 isql-fb -q "$db" >/dev/null 2>&1 \
    <<<'DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION; COMMIT;'
}

# pixels that differ between two screenshots in the big number's area (the centre)
centre_diff() {
  convert "$1" -crop 800x400+283+180 +repage "$tmp/a.png" 2>/dev/null || { echo 0; return; }
  convert "$2" -crop 800x400+283+180 +repage "$tmp/b.png" 2>/dev/null || { echo 0; return; }
  local n; n=$(compare -metric AE -fuzz 8% "$tmp/a.png" "$tmp/b.png" null: 2>&1 | cut -d' ' -f1)
  [[ "$n" =~ ^[0-9]+ ]] && echo "${BASH_REMATCH[0]}" || echo 0
}
shot() { import -window root "$1" 2>/dev/null; }
