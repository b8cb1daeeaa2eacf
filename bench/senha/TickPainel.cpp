#include "bench/senha/TickPainel.h"

#include "app/OrigemConsultaBanco.h"
#include "app/untMD.h"
#include "panel/DecisaoConsulta.h"
#include "panel/Painel.h"
#include "support/OrigemSimulada.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace Bench
{

struct TickPainel::Impl {
    TMD md;
    OrigemSimulada origem; // the poll on this thread, as the worker runs it
    std::unique_ptr<Painel> janela;
};

TickPainel::TickPainel(
    const QString& banco, const QStringList& params, int32_t loja, int16_t painel)
    : d(std::make_unique<Impl>())
{
    d->md.ibdConexao->DatabaseName = banco;
    d->md.ibdConexao->Params = params;
    d->md.iLojaPadrao = loja;
    d->md.iPNL_CODIGO = painel;
    d->md.sPNL_CORFONTETEXTO = QStringLiteral("clWhite");
    d->origem.gerar = [this](const QString& s) { return LerConsulta(*d->md.ibdConexao, s); };
    d->janela = std::make_unique<Painel>(d->origem, CadastroDe(d->md));
    d->janela->controle.ciclo()->setSql(MontarSQLConsulta(loja, painel));
}

TickPainel::~TickPainel() = default;

void TickPainel::Tick()
{
    d->janela->controle.ciclo()->Tique();
    d->janela->controle.ciclo()->timer()->stop();
    QApplication::processEvents();
}

QString TickPainel::Senha1() const
{
    return d->janela->janela.lblSenha1()->text();
}

} // namespace Bench
