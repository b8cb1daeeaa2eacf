#!/usr/bin/env bash
# Shows the leak check's tracer crash at exit that tools/test.sh and tools/fuzz.sh avoid
# with intercept_tls_get_addr=0, and that the option avoids it: a library opened with
# dlopen gets its small thread-local block placed 16 bytes into a page, which the
# sanitizer runtime of GCC 12 takes for a block with an old glibc header.
# Usage: bash tools/sanitizer/tls-tracer-crash.sh   (exit 0: shown as expected;
#        1: the runtime crashed with the option too; 77: this runtime does not crash)
set -uo pipefail
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/lib.c" <<'C'
__thread char bloco[24];
char *tocar(void) { bloco[0] = 1; return bloco; }
C
cat >"$dir/main.c" <<'C'
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
int main(int argc, char **argv)
{
    /* fill the allocator's 48-byte class so that the next block starts where asked */
    static void *guardar[4096];
    for (int i = 0; i < atoi(argv[2]) && i < 4096; i++)
        guardar[i] = malloc(24);
    void *h = dlopen(argv[1], RTLD_NOW);
    if (!h)
        return 2;
    char *(*tocar)(void) = (char *(*)(void))dlsym(h, "tocar");
    fprintf(stderr, "bloco %lu\n", (unsigned long)((uintptr_t)tocar() % 4096));
    return 0;
}
C
gcc -shared -fPIC -o "$dir/lib.so" "$dir/lib.c" || exit 77
gcc -g -fsanitize=address -o "$dir/main" "$dir/main.c" -ldl || exit 77
# find the fill that puts the block at offset 16, with the interception off
alvo=""
for n in $(seq 0 600); do
  if ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 "$dir/main" "$dir/lib.so" "$n" 2>&1 \
       | grep -qx 'bloco 16'; then alvo=$n; break; fi
done
[[ -n "$alvo" ]] || { echo "tls-tracer-crash: no fill put the block at 16" >&2; exit 77; }
sem=$(ASAN_OPTIONS=detect_leaks=1 "$dir/main" "$dir/lib.so" "$alvo" 2>&1)
com=$(ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 "$dir/main" "$dir/lib.so" "$alvo" 2>&1); rc=$?
if ! grep -q 'Tracer caught signal' <<<"$sem"; then
  echo "tls-tracer-crash: this runtime does not crash (the option may no longer be needed)"
  exit 77
fi
echo "without the option: $(grep -m1 'Tracer caught' <<<"$sem")"
if [[ $rc -ne 0 ]] || grep -q 'Tracer caught' <<<"$com"; then
  echo "with intercept_tls_get_addr=0: crashed too" >&2; exit 1
fi
echo "with intercept_tls_get_addr=0: passed"
