/*
 * Builds and tears down what the panel's database tests run on, and writes the rows they poll.
 * PrepararBanco comes first, because MontarPainel and Som use the bench and module it creates.
 * NovoModulo replaces module, worker and source together on the same database, and DesfazerBanco
 * releases each user before what it uses.
 */
#include "support/PainelBanco.h"

#include "app/OrigemConsultaBanco.h"
#include "app/TrabalhadorBanco.h"
#include "app/untMD.h"
#include "panel/CicloConsulta.h"
#include "panel/Painel.h"
#include "support/FbFixture.h"

#include <QApplication>

namespace PainelBanco
{

QStringList TabelaSenha(bool seqBigint)
{
    return { QStringLiteral("CREATE TABLE SENHA (LOJ_CODIGO INTEGER, PNL_CODIGO INTEGER, "
                            "SEN_SEQ %1, SEN_SENHA VARCHAR(10), SEN_INFADICIONAL VARCHAR(60))")
                 .arg(seqBigint ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER")) };
}

ParametrosConexao ViaRelay(const FbFixture& fb, quint16 porta)
{
    ParametrosConexao p = MDComTrabalhador::ParametrosDe(fb);
    p.sBanco = QStringLiteral("127.0.0.1/%1:%2").arg(porta).arg(fb.filePath());
    return p;
}

TfrmPainelSenha* PainelAberto()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmPainelSenha*>(w))
            return p;
    return nullptr;
}

void Chamar(
    const FbFixture& fb, int seq, const QString& senha, const QString& inf, int loja, int painel)
{
    auto texto = [](const QString& s) {
        return s.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + s + QLatin1Char('\'');
    };
    // Both texts go into one arg() call, so a "%5" inside senha is kept and not filled with inf.
    fb.exec(QStringLiteral("INSERT INTO SENHA VALUES (%1, %2, %3, %4, %5)")
                .arg(loja)
                .arg(painel)
                .arg(seq)
                .arg(texto(senha), texto(inf)));
}

// Defined here, where the types held by the unique_ptr members are complete, as destroying them
// requires.
Banco::Banco() = default;
Banco::~Banco() = default;

bool Banco::PrepararBanco()
{
    bancada.emplace();
    fb = std::make_unique<FbFixture>(TabelaSenha());
    if (!fb->ok())
        return false;
    NovoModulo();
    return true;
}

Painel& Banco::MontarPainel()
{
    bancada->cadastro = CadastroDe(*md);
    return bancada->MontarPainel(*origem);
}

QString Banco::Som(const QString& nome, bool existe)
{
    md->sPNL_ALERTA = nome;
    return bancada->Som(nome, existe);
}

void Banco::NovoModulo()
{
    // The source was built on the client that Novo replaces, so it goes first.
    origem.reset();
    Novo();
    Configurar(*fb);
    md->iLojaPadrao = 1;
    md->iPNL_CODIGO = 1;
    md->iPNL_QTDEALERTA = 1;
    origem = std::make_unique<OrigemConsultaBanco>(*cliente);
}

void Banco::DesfazerBanco()
{
    if (bancada)
        bancada->Desmontar(); // before its source
    origem.reset();
    // The worker ends before fb drops the database it may be attached to.
    Encerrar();
    fb.reset();
    bancada.reset();
}

} // namespace PainelBanco
