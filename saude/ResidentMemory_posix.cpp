#include "saude/ResidentMemory.h"

#include <cstdio>
#include <unistd.h>

std::optional<std::int64_t> ResidentMemoryBytes()
{
    // Linux: the second field of /proc/self/statm is the resident size in pages.
    // Elsewhere the file does not exist and nothing is reported.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return std::nullopt;
    long long tamanho = 0;
    long long residente = 0;
    const int lidos = std::fscanf(f, "%lld %lld", &tamanho, &residente);
    std::fclose(f);
    const long pagina = sysconf(_SC_PAGESIZE);
    if (lidos != 2 || pagina <= 0)
        return std::nullopt;
    return std::int64_t(residente) * pagina;
}
