#pragma once
// The resident memory of this process, as the operating system counts it.
#include <QtGlobal>
#include <optional>

// Bytes; empty where the system does not tell.
std::optional<qint64> ResidentMemoryBytes();
