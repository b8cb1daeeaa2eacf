#!/usr/bin/env bash
# Sets the machine up, builds everything with warnings as errors and runs every test;
# then builds again with AddressSanitizer + UndefinedBehaviorSanitizer and runs the
# tests once more, and with ThreadSanitizer for the database worker's tests; last the fuzz targets run for a bounded time (tools/fuzz.sh).
# Usage: bash tools/test.sh [--no-sanitize]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash tools/setup.sh
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/xdg}"
jobs=$(nproc)
# Rebuilds of an unchanged tree (a fresh clone in CI) come from the compiler cache.
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVPS_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

if [[ "${1:-}" != "--no-sanitize" ]]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVPS_WERROR=ON \
        -DVPS_SANITIZE=ON -DVPS_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build build-asan -j "$jobs"
  # Leak checking on: only system libraries' own process-lifetime caches are suppressed.
  # intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block (the database
  # client's, a Qt plugin's) that happens to start 16 bytes into a page for one with an
  # old glibc header, records a garbage range, and the leak check's tracer then dies at
  # exit ("Tracer caught signal 11") after every test has passed (google/sanitizers#1322,
  # fixed in GCC 14). The blocks are still scanned, as heap memory the thread reaches.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0"
  export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  (cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 900)
fi
if [[ "${1:-}" != "--no-sanitize" ]]; then
  # ThreadSanitizer over the tests of the database worker and the database layer, and a
  # race it must report (so that its suppressions cannot switch it off unnoticed).
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVPS_WERROR=ON \
        -DVPS_TSAN=ON -DVPS_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
  cmake --build build-tsan -j "$jobs" --target tst_trabalhador_banco tst_cliente_banco tst_panel_prazo tst_panel_silencio tst_inicio_silencioso tst_ibx tst_conexao_banco tsan_sentinela
  export TSAN_OPTIONS="suppressions=$root/tools/tsan/qt.supp:halt_on_error=1:second_deadlock_stack=1:die_after_fork=0"
  (cd build-tsan && ctest --output-on-failure --timeout 900 \
     -R '^(tst_trabalhador_banco|tst_cliente_banco|tst_panel_prazo|tst_panel_silencio|tst_inicio_silencioso|tst_ibx|tst_conexao_banco|tsan_sentinela)$')
fi
# the parsers of outside text under libFuzzer, each for $VPS_FUZZ_SECONDS (default 30)
bash tools/fuzz.sh
echo "all tests passed"
