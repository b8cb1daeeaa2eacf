#pragma once
// Opening the database at start for a panel that may come up before its server.
#include <QString>
#include <functional>

// Runs `abrir`. Without an operator (bSemOperador) a failure that may pass by itself
// (FalhaAberturaPassageira) is waited out on the full-screen waiting display, trying
// again on the schedule of SegundosAteNovaTentativa, until `abrir` succeeds; every
// other failure, and any failure with an operator, is raised as it came. The exit
// gesture on the waiting display (confirmed) and a stop request end the wait with
// EHalt. Each stage goes to the log.
void AbrirBancoAguardando(const std::function<void()>& abrir, const QString& sServidor,
    const QString& sBanco, bool bSemOperador);
