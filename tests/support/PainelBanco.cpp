#include "support/PainelBanco.h"

#include "app/OrigemConsultaBanco.h"
#include "app/TrabalhadorBanco.h"
#include "app/untMD.h"
#include "panel/Painel.h"
#include "support/FbFixture.h"
#include "support/OrigemSimulada.h"

#include <QApplication>
#include <QSize>

namespace PainelBanco
{

QStringList TabelaSenha(bool seqBigint)
{
    return { QStringLiteral("CREATE TABLE SENHA (LOJ_CODIGO INTEGER, PNL_CODIGO INTEGER, "
                            "SEN_SEQ %1, SEN_SENHA VARCHAR(10), SEN_INFADICIONAL VARCHAR(60))")
                 .arg(seqBigint ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER")) };
}

std::unique_ptr<TMD> NovoMD(const FbFixture& fb)
{
    auto md = std::make_unique<TMD>();
    md->ibdConexao->DatabaseName = fb.databaseName();
    md->ibdConexao->Params = fb.params();
    md->iLojaPadrao = 1;
    md->iPNL_CODIGO = 1;
    md->iPNL_QTDEALERTA = 1;
    return md;
}

std::unique_ptr<OrigemSimulada> OrigemDoMD(TMD& md)
{
    auto o = std::make_unique<OrigemSimulada>();
    TMD* m = &md;
    o->gerar = [m](const QString& sql) {
        return LerConsulta(*m->ibdConexao, sql, m->recursos.bUmaPorVez);
    };
    return o;
}

ParametrosConexao ViaRelay(const FbFixture& fb, quint16 porta)
{
    ParametrosConexao p;
    p.sBanco = QStringLiteral("127.0.0.1/%1:%2").arg(porta).arg(fb.filePath());
    p.params = fb.params();
    return p;
}

ControladorPainel* ControleDe(TfrmPainelSenha* janela)
{
    return janela->findChild<ControladorPainel*>(QString(), Qt::FindDirectChildrenOnly);
}

TfrmPainelSenha* PainelAberto()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmPainelSenha*>(w))
            return p;
    return nullptr;
}

void GravarCaixas(QList<Boxes::Event>& caixas)
{
    caixas.clear();
    ContextoAtual().respostaCaixa
        = [&caixas](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        caixas << e;
        return Boxes::Answer(1);
    };
    ContextoAtual().tamanhoTela = [] { return QSize(1366, 768); };
}

Banco::Banco() = default;
Banco::~Banco() = default;

bool Banco::PrepararBanco()
{
    fb = std::make_unique<FbFixture>(TabelaSenha());
    if (!fb->ok())
        return false;
    md = NovoMD(*fb);
    origem = OrigemDoMD(*md);
    GravarCaixas(caixas);
    return true;
}

void Banco::DesfazerBanco()
{
    origem.reset();
    md.reset();
    fb.reset();
}

} // namespace PainelBanco
