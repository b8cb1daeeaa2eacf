#pragma once
// Start-up of a panel without an operator while the database server is not there
// yet: which failures to open the database are worth waiting out, and how long to
// wait between tries.
#include <QString>
#include <cstdint>

// Whether a failure is worth waiting out: FalhaAberturaPassageira (database/ErrosBanco.h).

// Seconds to wait before try number iTentativa + 1, after iTentativa (1, 2, ...)
// failed tries: quick at first, then every kMaxEsperaSegundos.
inline constexpr int kMaxEsperaSegundos = 10;
int SegundosAteNovaTentativa(int iTentativa);

// The waiting display's countdown line.
QString TextoContagem(int iSegundosRestantes);

// The reason on the waiting display's technician line: the engine's commonest failures
// (no network, wrong login, no database file) in a Portuguese sentence of their own,
// any other by its code. The client's own text, which may carry the database's path,
// goes only to the log.
QString MotivoNaTela(int32_t iCodigoErro);
