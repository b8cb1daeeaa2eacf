#!/usr/bin/env bash
# End to end, the status endpoint ([Recursos] Status): a real Prometheus server scrapes
# the installed unattended panel under its own Xvfb, against the real database reached
# through a relay on the loopback (so that the link can be cut without touching the
# shared database server). Through Prometheus's HTTP API the test sees up == 1, the
# calls counter grow by two after two calls, the state go to conexao_perdida while the
# relay is down and back to exibindo after it, and the call shown big change with each
# call. The endpoint has a key ([Recursos] StatusChave), which Prometheus sends from a
# credentials file; without it every request is refused, and the key is nowhere in the
# log. The picture of the screen ([Recursos] StatusTela) is fetched with the key. Then
# bad requests hit the endpoint while the panel goes on showing calls. Nothing personal
# or secret in /metrics and /saude.
# Needs: VPS_SOURCE_DIR, VPS_BINARY_DIR (set by CTest). Exit 77 = skipped.
set -uo pipefail

SRC="${VPS_SOURCE_DIR:?}"; BIN="${VPS_BINARY_DIR:?}"
source "$SRC/tests/e2e/lib.sh"

fail() {
  echo "FAIL: $*" >&2
  [[ -s "${out:-}" ]] && { echo "--- panel output:" >&2; tail -30 "$out" >&2; }
  [[ -s "${tmp:-}/prometheus.log" ]] && { echo "--- prometheus:" >&2; tail -10 "$tmp/prometheus.log" >&2; }
  exit 1
}

need Xvfb isql-fb cmake prometheus promtool socat curl setsid python3
chamar="$BIN/tools/chamar/vps_chamar"
[[ -x "$BIN/VornPainelSenha" && -x "$chamar" ]] || fail "build VornPainelSenha and vps_chamar first"
ss -ltn 2>/dev/null | grep -q ':3050 ' || skip "no Firebird server on 127.0.0.1:3050"

# a port nobody listens on
free_port() {
  local p
  for p in $(shuf -i 20000-60000 -n 100); do
    ss -ltn 2>/dev/null | grep -q ":$p " || { echo "$p"; return 0; }
  done
  return 1
}

world e2e-st || fail "no scratch folder under $base"
out="$tmp/painel.out"; plog="$pdv/VornPainelSenha.log"
panel_pid=""; xvfb_pid=""; relay_pid=""; prom_pid=""
relay_port=$(free_port) && status_port=$(free_port) && prom_port=$(free_port) || fail "no free port"
prom="http://127.0.0.1:$prom_port"
endpoint="http://127.0.0.1:$status_port"
chave="e2e-$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')"
auth="Authorization: Bearer $chave"

stop_group() { # the process group led by $1
  [[ -n "$1" ]] || return 0
  kill -TERM -- "-$1" 2>/dev/null
  for _ in $(seq 30); do alive "$1" || break; sleep 0.1; done
  kill -KILL -- "-$1" 2>/dev/null
  return 0
}
cleanup() {
  if [[ -n "$panel_pid" ]] && kill -0 "$panel_pid" 2>/dev/null; then
    kill "$panel_pid" 2>/dev/null; sleep 0.5; kill -9 "$panel_pid" 2>/dev/null
  fi
  stop_group "$prom_pid"
  stop_group "$relay_pid"
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  drop_world_db
  [[ -n "${VPS_E2E_KEEP:-}" ]] && echo "kept: $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT

# The relay: its own process group, so that stopping it also ends the connections it
# forwards (one child each).
relay_up() {
  setsid socat "TCP-LISTEN:$relay_port,bind=127.0.0.1,reuseaddr,fork" TCP:127.0.0.1:3050 \
    >"$tmp/relay.log" 2>&1 &
  relay_pid=$!
  for _ in $(seq 50); do ss -ltn | grep -q ":$relay_port " && return 0; sleep 0.1; done
  return 1
}
relay_down() { stop_group "$relay_pid"; relay_pid=""; }

call() { # number name
  for _ in $(seq 20); do
    "$chamar" --banco "$db" --numero "$1" --info "$2" >/dev/null 2>&1 && return 0; sleep 0.25
  done
  fail "vps_chamar could not record call $1"
}
log_has() { grep -qF -- "$1" "$plog" 2>/dev/null; }
wait_log() { # text, seconds
  local end=$((SECONDS + $2))
  while ((SECONDS < end)); do log_has "$1" && return 0; alive "$panel_pid" || return 1; sleep 0.2; done
  return 1
}
lines_out() { wc -l <"$out"; }
wait_tela() { # pattern, after line, seconds
  local end=$((SECONDS + $3))
  while ((SECONDS < end)); do
    tail -n +"$(($2 + 1))" "$out" | grep -qE "^TELA $1\$" && return 0
    alive "$panel_pid" || return 1
    sleep 0.1
  done
  return 1
}
# the value of an instant query through Prometheus's HTTP API (empty: no sample)
query() {
  promtool query instant "$prom" "$1" 2>/dev/null | sed -n 's/.* => \([^ ]*\) @.*/\1/p' | head -1
}
# waits until the query gives that value
wait_query() { # query, value, seconds
  local end=$((SECONDS + $3)) v=""
  while ((SECONDS < end)); do
    v=$(query "$1")
    [[ "$v" == "$2" ]] && return 0
    sleep 0.5
  done
  echo "$1 = '${v}' after $3 s (wanted $2)"
  return 1
}

step "database, installation and relay in $tmp"
why=$(install_world) || fail "$why"
zw="$inst/ZabrelWin"
relay_up || fail "the relay did not start"
printf '[Configuracoes]\r\nLojaPadrao=1\r\nServidor=127.0.0.1/%s\r\nPathDB=%s/\r\n[BancoDados]\r\nSenha=%s\r\n' \
  "$relay_port" "$dbdir" "$VPS_FB_PASSWORD" >"$zw/Zabrel.Ini"
printf '[Configuracoes]\r\nPainel=1\r\nTerminal=9\r\n[Recursos]\r\nSemOperador=1\r\nStatus=127.0.0.1:%s\r\nStatusChave=%s\r\nStatusTela=1\r\n' \
  "$status_port" "$chave" >"$pdv/VornPainelSenha.Ini"
call 101 "Maria Sigilosa"

step "Xvfb and the panel"
start_xvfb || fail "Xvfb did not start"
( cd "$run" && PDVZABREL_DIR="$pdv" VPS_TRACE_BOXES=1 VPS_TRACE_TELA=1 QT_QPA_PLATFORM=xcb \
    exec "$zw/VornPainelSenha" ) >"$out" 2>&1 &
panel_pid=$!
wait_log "Painel exibido" 30 || fail "the panel did not come up"
log_has "Status: ouvindo em http://127.0.0.1:$status_port/metrics e /saude e /tela.jpg; chave definida" \
  || fail "no log line for the endpoint: $(grep Status: "$plog")"
wait_tela '101\|0' 0 10 || fail "call 101 not shown"

step "the endpoint answers with the key only; nothing personal or secret"
code() { curl -s -o /dev/null -w '%{http_code}' --max-time 10 "$@"; }
for path in /metrics /saude /tela.jpg; do
  [[ $(code "$endpoint$path") == 401 ]] || fail "$path answered without the key"
  [[ $(code -H "Authorization: Bearer ${chave}x" "$endpoint$path") == 401 ]] || fail "$path answered a wrong key"
  [[ $(code -H "Authorization: Basic $(printf 'x:%s' "$chave" | base64 -w0)" "$endpoint$path") == 401 ]] \
    || fail "$path answered the key in another scheme"
done
metrics=$(curl -sS --max-time 5 -H "$auth" "$endpoint/metrics") || fail "GET /metrics failed"
saude=$(curl -sS --max-time 5 -H "$auth" "$endpoint/saude") || fail "GET /saude failed"
grep -qF -- "$chave" "$plog" && fail "the key is in the log"
grep -q '^vornpainel_chamada_exibida_info{numero="101"} 1$' <<<"$metrics" \
  || fail "/metrics does not show call 101: $(grep chamada_ <<<"$metrics")"
grep -q '"numero_exibido": "101"' <<<"$saude" || fail "/saude does not show call 101: $saude"
grep -q '^vornpainel_build_info{versao="[^"]*",loja="1",painel="1",terminal="9",servidor="127.0.0.1/' <<<"$metrics" \
  || fail "no build information: $(grep build_info <<<"$metrics")"
grep -q '"estado": "exibindo"' <<<"$saude" || fail "/saude does not say exibindo: $saude"
for secret in "$VPS_FB_PASSWORD" "Maria" "Sigilosa" "SYSDBA"; do
  grep -qiF -- "$secret" <<<"$metrics$saude" && fail "'$secret' is in the endpoint's answers"
done
promtool check metrics <<<"$metrics" || fail "promtool finds fault with /metrics"

step "Prometheus scrapes the panel"
mkdir -p "$tmp/prom"
printf '%s' "$chave" >"$tmp/chave" && chmod 600 "$tmp/chave"
cat >"$tmp/prometheus.yml" <<EOF
global:
  scrape_interval: 1s
  scrape_timeout: 1s
scrape_configs:
  - job_name: vornpainel
    authorization:
      credentials_file: $tmp/chave
    static_configs:
      - targets: ['127.0.0.1:$status_port']
        labels: {loja: '1', painel: '1'}
EOF
setsid prometheus --config.file="$tmp/prometheus.yml" --storage.tsdb.path="$tmp/prom" \
  --web.listen-address="127.0.0.1:$prom_port" --log.level=warn >"$tmp/prometheus.log" 2>&1 &
prom_pid=$!
for _ in $(seq 100); do curl -sf "$prom/-/ready" >/dev/null && break; sleep 0.2; done
curl -sf "$prom/-/ready" >/dev/null || fail "Prometheus did not get ready"
why=$(wait_query 'up{job="vornpainel"}' 1 20) || fail "$why"
why=$(wait_query 'vornpainel_estado{estado="exibindo"}' 1 10) || fail "$why"

step "two calls: the counter grows by two"
c0=$(query vornpainel_chamadas_exibidas_total)
[[ -n "$c0" ]] || fail "no calls counter in Prometheus"
n0=$(lines_out)
call 102 "Joao"
wait_tela '102\|0' "$n0" 10 || fail "call 102 not shown"
call 103 "Ana"
wait_tela '103\|0' "$n0" 10 || fail "call 103 not shown"
why=$(wait_query vornpainel_chamadas_exibidas_total "$((c0 + 2))" 15) || fail "$why"
echo "calls counter: $c0 -> $((c0 + 2))"
why=$(wait_query 'vornpainel_chamada_exibida_info{numero="103"}' 1 10) || fail "$why"
why=$(wait_query 'vornpainel_chamada_atrasada' 0 5) || fail "$why"
s101=$(grep '^vornpainel_chamada_exibida_seq ' <<<"$metrics" | cut -d' ' -f2)
s103=$(query vornpainel_chamada_exibida_seq)
((s103 > s101)) || fail "the call shown did not move on in Prometheus ($s101 -> $s103)"
echo "call shown: 101 (SEN_SEQ $s101) -> 103 (SEN_SEQ $s103)"

step "the picture of the screen, with the key"
curl -sS --max-time 10 -H "$auth" -D "$tmp/tela.h" -o "$tmp/tela.jpg" "$endpoint/tela.jpg" \
  || fail "GET /tela.jpg failed"
grep -qi '^content-type: image/jpeg' "$tmp/tela.h" || fail "no JPEG: $(cat "$tmp/tela.h")"
size=$(python3 - "$tmp/tela.jpg" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
i = 2
while i < len(d):  # the frame header gives the size
    m, n = d[i + 1], struct.unpack('>H', d[i + 2:i + 4])[0]
    if m in (0xC0, 0xC1, 0xC2):
        h, w = struct.unpack('>HH', d[i + 5:i + 9]); print(f'{w}x{h}'); break
    i += 2 + n
PY
)
[[ "$size" == 1280x* ]] || fail "the picture is $size, not 1280 wide"
curl -sS --max-time 10 -H "$auth" -D "$tmp/tela2.h" -o "$tmp/tela2.jpg" "$endpoint/tela.jpg"
grep -qi '^age: ' "$tmp/tela2.h" || fail "the second picture has no Age: $(cat "$tmp/tela2.h")"
cmp -s "$tmp/tela.jpg" "$tmp/tela2.jpg" || fail "a second picture was taken at once"
echo "picture: $size, $(stat -c %s "$tmp/tela.jpg") bytes; again at once: the same, $(grep -i '^age' "$tmp/tela2.h" | tr -d '\r')"

step "the link is cut: conexao_perdida, and back"
f0=$(query 'vornpainel_consultas_falhas_total{tipo="link_perdido"}')
n0=$(lines_out)
relay_down
why=$(wait_query 'vornpainel_estado{estado="conexao_perdida"}' 1 20) || fail "$why"
wait_tela '.*\|1' "$n0" 5 || fail "no status strip during the outage"
saude=$(curl -sS --max-time 5 -H "$auth" "$endpoint/saude")
grep -q '"faixa_visivel": true' <<<"$saude" || fail "/saude does not show the strip: $saude"
grep -q '"faixa": "Sem conexão com o servidor' <<<"$saude" || fail "/saude lacks the strip's text: $saude"
f1=$(query 'vornpainel_consultas_falhas_total{tipo="link_perdido"}')
awk -v a="$f0" -v b="$f1" 'BEGIN{exit !(b > a)}' || fail "no poll counted as link lost ($f0 -> $f1)"
relay_up || fail "the relay did not start again"
n1=$(lines_out)
call 104 "Rita"
wait_tela '104\|0' "$n1" 20 || fail "call 104 not shown after the link's return"
why=$(wait_query 'vornpainel_estado{estado="exibindo"}' 1 15) || fail "$why"
why=$(wait_query 'vornpainel_estado{estado="conexao_perdida"}' 0 5) || fail "$why"
echo "polls failed with the link lost: $f0 -> $f1; polls by kind: $(curl -s -H "$auth" "$endpoint/metrics" | grep '^vornpainel_consultas_falhas_total' | tr '\n' ' ')"

step "bad requests while the panel shows calls"
[[ $(code -H "$auth" -X POST --data 'a=1' "$endpoint/metrics") == 405 ]] || fail "POST not refused with 405"
[[ $(code -H "$auth" -X PUT --data '{}' "$endpoint/saude") == 405 ]] || fail "PUT not refused with 405"
[[ $(code -H "$auth" "$endpoint/nada") == 404 ]] || fail "an unknown path not answered with 404"
[[ $(code -H "$auth" --http1.0 "$endpoint/metrics") == 200 ]] || fail "an HTTP/1.0 GET not answered"
{ printf 'X-Grande: '; head -c 1048576 /dev/zero | tr '\0' 'a'; echo; } >"$tmp/mega"
t0=$SECONDS
[[ $(code -H "@$tmp/mega" "$endpoint/metrics") == 000 ]] || fail "a 1 MB header was answered"
echo "1 MB header refused in $((SECONDS - t0)) s"
# many at once
clients=()
for _ in $(seq 200); do curl -s -o /dev/null --max-time 10 -H "$auth" "$endpoint/metrics" & clients+=($!); done
# one that never ends
( printf 'GET /metrics HTTP/1.1\r\nHost: x\r\n'; sleep 8 ) | timeout 10 socat - "TCP:127.0.0.1:$status_port" >/dev/null 2>&1 &
clients+=($!)
n2=$(lines_out)
call 105 "Lia"
wait_tela '105\|0' "$n2" 10 || fail "call 105 not shown while the endpoint was hammered"
wait "${clients[@]}"
alive "$panel_pid" || fail "the panel ended"
[[ $(code -H "$auth" "$endpoint/metrics") == 200 ]] || fail "the endpoint no longer answers"
grep -qF -- "$chave" "$plog" && fail "the key is in the log"
grep -q '^BOX' "$out" && fail "a box came up: $(grep '^BOX' "$out")"
why=$(wait_query 'up{job="vornpainel"}' 1 10) || fail "$why"

step "log"
grep '] \?Status:\|Status:' "$plog" | cut -c21- | sed 's/^/  | /'
echo "PASS"
