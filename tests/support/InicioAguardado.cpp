/*
 * Turns an opening that reports its end by signals into a plain call that returns or throws. Three
 * handlers write one shared result and quit a local event loop, and the code after the loop reads
 * that result. IniciarModulo runs this between the data module's two start-up halves.
 */
#include "support/InicioAguardado.h"

#include "app/AguardarServidor.h"
#include "app/untMD.h"
#include "common/Exceptions.h"
#include "dialogs/untAguardandoServidor.h"

#include <QApplication>
#include <QEventLoop>
#include <optional>

void AbrirAguardando(const std::function<void()>& abrir, const QString& sServidor,
    const QString& sBanco, bool bSemOperador)
{
    AguardarServidor espera(abrir, sServidor, sBanco, bSemOperador);
    QEventLoop loop;
    std::optional<std::exception_ptr> fim; // null: opened
    QObject::connect(&espera, &AguardarServidor::Aberto, &loop, [&] {
        fim = nullptr;
        loop.quit();
    });
    QObject::connect(&espera, &AguardarServidor::Falhou, &loop, [&](std::exception_ptr e) {
        fim = e;
        loop.quit();
    });
    QObject::connect(&espera, &AguardarServidor::Encerrada, &loop, [&] {
        fim = std::make_exception_ptr(EHalt {});
        loop.quit();
    });
    espera.Iniciar();
    // Iniciar may already have ended the opening; a quit() before exec() has no effect, so
    // entering the loop then could wait forever.
    if (!fim)
        loop.exec();
    if (!fim)
        throw EHalt {}; // a stop request left the loop
    if (*fim)
        std::rethrow_exception(*fim);
}

void IniciarModulo(TMD& md)
{
    const TMD::AberturaBanco abertura = md.IniciarAteBanco();
    try {
        AbrirAguardando(
            [&md] { md.AbrirBanco(); }, abertura.sServidor, abertura.sBanco, abertura.bAguardar);
    } catch (...) {
        // EHalt arrives here too. If FalhaAbertura returns rather than throws, ConcluirInicio
        // still runs.
        md.FalhaAbertura(std::current_exception());
    }
    md.ConcluirInicio();
}

TfrmAguardandoServidor* TelaAguardandoVisivel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<TfrmAguardandoServidor*>(w); t && t->isVisible())
            return t;
    return nullptr;
}
