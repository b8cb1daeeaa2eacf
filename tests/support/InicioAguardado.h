#pragma once
// The start-up's opening of the database run to its end in a test, as the program's
// loop runs it (app/Programa.cpp), with the event loop running meanwhile.
#include <QString>
#include <functional>

class TMD;
class TfrmAguardandoServidor;

// AguardarServidor over `abrir` until it ends: returns once the database opened,
// raises the failure that ended it as it came, and EHalt when the exit gesture closed
// the waiting display or a stop request left the loop.
void AbrirAguardando(const std::function<void()>& abrir, const QString& sServidor,
    const QString& sBanco, bool bSemOperador);

// The data module's whole start-up: IniciarAteBanco, the opening (its failure through
// FalhaAbertura), ConcluirInicio; raises as they do.
void IniciarModulo(TMD& md);

// The waiting display while it is shown (none: nullptr).
TfrmAguardandoServidor* TelaAguardandoVisivel();
