#pragma once
// Database server error codes (Firebird's status numbers) that the programs treat on
// their own instead of reporting them as they come.
#include <cstdint>

namespace CodigoErroBanco
{
inline constexpr int32_t ViolacaoChaveUnica = 335544665; // isc_unique_key_violation
inline constexpr int32_t ViolacaoChaveEstrangeira = 335544466; // isc_foreign_key
inline constexpr int32_t ChaveDuplicada = 335544349; // isc_no_dup

// A write refused by a key: the data module answers it with its own result codes and
// the poll does not report it.
inline constexpr bool ErroDeChave(int32_t codigo)
{
    return codigo == ViolacaoChaveUnica || codigo == ViolacaoChaveEstrangeira;
}
} // namespace CodigoErroBanco
