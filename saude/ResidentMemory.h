#pragma once
// The resident memory of this process, as the operating system counts it.
#include <cstdint>
#include <optional>

// Bytes; empty where the system does not tell.
std::optional<std::int64_t> ResidentMemoryBytes();
