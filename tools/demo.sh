#!/usr/bin/env bash
# One command to see the panel at work:
#   bash tools/demo.sh
# Sets the machine up, builds (Release, into build/), starts the local Firebird server,
# creates a fresh demo database, installs the program into a demo ZabrelWin folder,
# starts the panel and keeps calling numbers with Brazilian names every 4 seconds.
# With $DISPLAY set the panel opens there; without one it runs in its own Xvfb
# (1366x768) and a screenshot is saved every 5 seconds. Ctrl+C stops everything.
#
# Environment: VPS_DEMO_DIR (default /tmp/vps-demo), VPS_FB_PASSWORD (SYSDBA's
# password, default tarnvesel), VPS_DEMO_INTERVALO (seconds between calls, default 4),
# VPS_BUILD_DIR (build folder, default build/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
demo="${VPS_DEMO_DIR:-/tmp/vps-demo}"
intervalo="${VPS_DEMO_INTERVALO:-4}"
export VPS_FB_PASSWORD="${VPS_FB_PASSWORD:-${FB_PASSWORD:-tarnvesel}}"
export FB_PASSWORD="$VPS_FB_PASSWORD"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/xdg}"
say() { echo "demo: $*"; }

case "$demo" in /*) ;; *) echo "demo: VPS_DEMO_DIR precisa ser um caminho absoluto" >&2; exit 2;; esac

say "preparando a máquina (tools/setup.sh)"
bash "$root/tools/setup.sh"

build="${VPS_BUILD_DIR:-$root/build}"
# an existing build folder keeps its build type, so that the test script and the demo
# do not rebuild everything for each other
if [[ -f "$build/CMakeCache.txt" ]]; then
  say "compilando em $build"
  cmake -S "$root" -B "$build" >/dev/null
else
  say "compilando em $build (Release)"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j "$(nproc)" \
  --target vps_instalacao

bash "$root/tools/firebird-start.sh"

banco_dir="$demo/banco"
banco="127.0.0.1:$banco_dir/Zabrel.fdb"
zw="$demo/ZabrelWin"
pdv="$demo/PDVZabrel"
capturas="$demo/capturas"
lock="$demo/ATIVO_VornPainelSenha.001"
mkdir -p "$demo" "$pdv"

if [[ -f "$demo/painel.pid" ]] && kill -0 "$(cat "$demo/painel.pid")" 2>/dev/null; then
  echo "demo: já há um painel de demonstração rodando (pid $(cat "$demo/painel.pid")); feche-o antes" >&2
  exit 1
fi

say "criando o banco $banco"
bash "$root/tools/demo/create-demo-db.sh" "$banco_dir"

say "instalando em $zw"
cmake --install "$build" --prefix "$demo" >/dev/null
{
  printf '[Configuracoes]\r\nLojaPadrao=1\r\nServidor=127.0.0.1\r\nPathDB=%s/\r\n' "$banco_dir"
  printf '\r\n[BancoDados]\r\nUsuario=SYSDBA\r\n'
  # only a password other than the shipped default needs to be written down
  [[ "$VPS_FB_PASSWORD" != "tarnvesel" ]] && printf 'Senha=%s\r\n' "$VPS_FB_PASSWORD"
} >"$zw/Zabrel.Ini"
chmod 600 "$zw/Zabrel.Ini"
printf '[Configuracoes]\r\nPainel=1\r\nTerminal=1\r\n' >"$pdv/VornPainelSenha.Ini"
rm -f "$lock" # a lock file nobody holds (the previous demo was killed) is stale

painel_pid=""; chamar_pid=""; xvfb_pid=""; capt_pid=""; own_x=0
cleanup() {
  trap - INT TERM EXIT
  set +eu
  echo; say "encerrando"
  [[ -n "$capt_pid" ]] && kill "$capt_pid" 2>/dev/null
  [[ -n "$chamar_pid" ]] && kill "$chamar_pid" 2>/dev/null
  if [[ -n "$painel_pid" ]] && kill -0 "$painel_pid" 2>/dev/null; then
    if ((own_x)); then
      # the staff's way out: top-left corner, top-right corner, confirm with Enter
      xdotool mousemove 57 51 click 1 2>/dev/null
      xdotool mousemove $((1366 - 67)) 51 click 1 2>/dev/null
      q=""
      for _ in $(seq 25); do
        q=$(xdotool search --onlyvisible --name '' 2>/dev/null | grep -vxF -f "$demo/.janelas" | head -1)
        [[ -n "$q" ]] && break; sleep 0.2
      done
      if [[ -n "$q" ]]; then
        # keys go to the window under the pointer when no window manager runs
        eval "$(xdotool getwindowgeometry --shell "$q" 2>/dev/null)"
        xdotool mousemove $((X + WIDTH / 2)) $((Y + 8)) 2>/dev/null
        xdotool windowfocus --sync "$q" 2>/dev/null; xdotool key Return 2>/dev/null
      fi
      for _ in $(seq 25); do kill -0 "$painel_pid" 2>/dev/null || break; sleep 0.2; done
      kill -0 "$painel_pid" 2>/dev/null || say "painel fechado pelo gesto de saída"
    fi
    if kill -0 "$painel_pid" 2>/dev/null; then
      say "fechando o painel com SIGTERM"
      kill -TERM "$painel_pid" 2>/dev/null
      for _ in $(seq 25); do kill -0 "$painel_pid" 2>/dev/null || break; sleep 0.2; done
      if kill -0 "$painel_pid" 2>/dev/null; then
        say "o painel não respondeu; encerrado à força"
        kill -KILL "$painel_pid" 2>/dev/null
      fi
    fi
    wait "$painel_pid" 2>/dev/null || true
  fi
  # the panel is gone; a lock file it could not remove is stale
  rm -f "$lock" "$demo/painel.pid"
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  say "pronto"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [[ -z "${DISPLAY:-}" ]]; then
  exec 3>"$demo/.display"
  Xvfb -displayfd 3 -screen 0 1366x768x24 -noreset -nolisten tcp >"$demo/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do [[ -s "$demo/.display" ]] && break; sleep 0.1; done
  [[ -s "$demo/.display" ]] || { echo "demo: Xvfb não iniciou" >&2; exit 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$demo/.display")"
  own_x=1
  say "sem tela: painel no Xvfb $DISPLAY (1366x768)"
fi

say "iniciando o painel"
( cd "$demo" && PDVZABREL_DIR="$pdv" QT_QPA_PLATFORM=xcb exec "$zw/VornPainelSenha" ) \
  >"$demo/painel.log" 2>&1 &
painel_pid=$!
echo "$painel_pid" >"$demo/painel.pid"
painel_win=""
for _ in $(seq 100); do
  kill -0 "$painel_pid" 2>/dev/null || { echo "demo: o painel terminou; veja $demo/painel.log" >&2; cat "$demo/painel.log" >&2; exit 1; }
  painel_win=$(xdotool search --onlyvisible --pid "$painel_pid" 2>/dev/null | head -1 || true)
  [[ -n "$painel_win" ]] && break; sleep 0.2
done

# windows on screen with the panel shown: anything new later is a box
xdotool search --onlyvisible --name '' >"$demo/.janelas" 2>/dev/null || true
[[ -s "$demo/.janelas" ]] || echo none >"$demo/.janelas"

if ((own_x)); then
  mkdir -p "$capturas"
  say "capturas de tela a cada 5 s em $capturas (a mais recente: $capturas/ultima.png)"
  ( while sleep 5; do
      f="$capturas/tela-$(date +%H%M%S).png"
      import -window root "$f" 2>/dev/null && cp -f "$f" "$capturas/ultima.png"
    done ) &
  capt_pid=$!
fi

say "chamando senhas a cada ${intervalo}s (Ctrl+C para parar)"
"$build/tools/chamar/vps_chamar" --banco "$banco" --repetir "$intervalo" &
chamar_pid=$!

# runs until Ctrl+C or until the panel is closed
wait "$painel_pid" 2>/dev/null || true
say "o painel foi fechado"
