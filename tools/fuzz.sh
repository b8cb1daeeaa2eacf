#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, leak checking) outside the main build and runs each for a bounded time,
# starting from its seed corpus in fuzz/corpus/<target>/. Fails on any crash, leak,
# sanitizer report or broken round trip; prints the executions per target.
#   bash tools/fuzz.sh [SECONDS] [TARGET...]     (default: $VPS_FUZZ_SECONDS or 30, all)
# Inputs it finds go to build-fuzz/corpus/<target>/ and crashes to build-fuzz/artifacts/;
# copy a crash into fuzz/corpus/<target>/ once fixed so every run replays it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
secs="${1:-${VPS_FUZZ_SECONDS:-30}}"
shift || true
cxx="${VPS_FUZZ_CXX:-clang++-14}"
command -v "$cxx" >/dev/null || cxx=clang++
if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: clang++ not found (bash tools/setup.sh installs it)" >&2
  exit 1
fi
out="${VPS_FUZZ_DIR:-$root/build-fuzz}"
mkdir -p "$out/artifacts"

declare -A srcs=(
  [ini_read]="common/IniFile.cpp common/Recursos.cpp"
  [ini_roundtrip]="common/IniFile.cpp"
  [integer_text]="common/IntegerText.cpp"
  [color_text]="common/ColorText.cpp common/IntegerText.cpp"
  [chamar_opcoes]="tools/chamar/ChamarOpcoes.cpp tools/comum/OpcoesConexao.cpp common/ZabrelIni.cpp common/SystemError.cpp common/IniFile.cpp common/IntegerText.cpp common/Caminhos.cpp"
)
declare -A maxlen=([ini_read]=8192 [ini_roundtrip]=8192 [integer_text]=128
                   [color_text]=128 [chamar_opcoes]=1024)
targets=("$@")
((${#targets[@]})) || targets=(ini_read ini_roundtrip integer_text color_text chamar_opcoes)

flags=(-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -Wall -Wextra -Werror -I"$root")

# intercept_tls_get_addr=0: see tools/test.sh (the leak check's tracer crash at exit)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"

failed=()
summary=()
for t in "${targets[@]}"; do
  [[ -n "${srcs[$t]:-}" ]] || { echo "fuzz: unknown target $t" >&2; exit 2; }
  bin="$out/fuzz_$t"
  # the base sources need Qt Core only
  # shellcheck disable=SC2086
  "$cxx" "${flags[@]}" $(pkg-config --cflags Qt6Core) -o "$bin" \
      "fuzz/fuzz_$t.cpp" ${srcs[$t]} $(pkg-config --libs Qt6Core)
  mkdir -p "$out/corpus/$t"
  log="$out/fuzz_$t.log"
  rc=0
  "$bin" -max_total_time="$secs" -max_len="${maxlen[$t]}" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$out/artifacts/$t-" \
      "$out/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if ((rc != 0)) || grep -qE "runtime error:|ERROR: (AddressSanitizer|LeakSanitizer)|FUZZ FAILURE" "$log"; then
    echo "fuzz: $t FAILED (exit $rc); log $log" >&2
    grep -E "FUZZ FAILURE|ERROR:|runtime error:|SUMMARY:|Test unit written" "$log" | head -20 >&2
    failed+=("$t")
  fi
  summary+=("$(printf '%-15s %10s executions in %ss' "$t" "${runs:-?}" "$secs")")
done
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no crash, leak, sanitizer report or round-trip failure"
