/*
 * Drives a panel window's poll on the calling thread: the poll source passes its query text to
 * LerConsulta on the connection held in Impl, and each Tick runs the timer handler and then the
 * pending events.
 */
#include "bench/senha/TickPainel.h"

#include "app/OrigemConsultaBanco.h"
#include "app/TrabalhadorBanco.h"
#include "panel/DecisaoConsulta.h"
#include "panel/Painel.h"
#include "support/BancadaPainel.h"
#include "support/OrigemSimulada.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace Bench
{

struct TickPainel::Impl {
    explicit Impl(const ParametrosConexao& p)
        : conexao(p)
    {
    }
    ConexaoBanco conexao; // the worker's kind of connection, on this thread
    OrigemSimulada origem; // the poll on this thread, as the worker runs it
    // Declared last so that it is destroyed first, while the source and connection it was built on
    // still exist.
    std::unique_ptr<Painel> janela;
};

namespace
{
ParametrosConexao Parametros(const QString& banco, const QStringList& params)
{
    ParametrosConexao p;
    p.sBanco = banco;
    p.params = params;
    return p;
}
} // namespace

TickPainel::TickPainel(
    const QString& banco, const QStringList& params, int32_t loja, int16_t painel)
    : d(std::make_unique<Impl>(Parametros(banco, params)))
{
    CadastroPainel cadastro;
    cadastro.iLojaPadrao = loja;
    cadastro.iPNL_CODIGO = painel;
    cadastro.sPNL_CORFONTETEXTO = QStringLiteral("clWhite");
    // Set before the window is built on this source; the lambda reaches the connection through
    // this object at each call.
    d->origem.gerar = [this](const QString& s) { return LerConsulta(d->conexao.db, s); };
    d->janela = std::make_unique<Painel>(d->origem, cadastro);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
TickPainel::~TickPainel() = default;

void TickPainel::Tick()
{
    TiqueDoTimer(d->janela->controle);
    // Stopped before the events run, so the timer cannot fire a second poll within the same Tick.
    TimerDaConsulta(d->janela->controle)->stop();
    QApplication::processEvents();
}

QString TickPainel::Senha1() const
{
    return d->janela->janela.lblSenha1()->text();
}

} // namespace Bench
