#include "saude/ResidentMemory.h"

// clang-format off
#include <windows.h>
#include <psapi.h> // after windows.h, whose types it uses
// clang-format on

std::optional<std::int64_t> ResidentMemoryBytes()
{
    // The working set is what Windows keeps of the process in physical memory.
    PROCESS_MEMORY_COUNTERS c {};
    c.cb = sizeof(c);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c)))
        return std::nullopt;
    return std::int64_t(c.WorkingSetSize);
}
