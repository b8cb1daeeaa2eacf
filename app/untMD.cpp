#include "app/untMD.h"

#include "common/CodigosErroBanco.h"
#include "gui/Boxes.h"

QStringList ParametrosTransacaoPrincipal(bool bSomenteLeitura)
{
    QStringList p{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                  QStringLiteral("nowait")};
    if (bSomenteLeitura)
        p.append(QStringLiteral("read"));
    return p;
}

TMD::TMD(bool runStartup, QObject* parent)
    : QObject(parent)
{
    ibdConexao = new TIBDatabase(this);
    ibdConexao->setObjectName(QStringLiteral("ibdConexao"));

    // Attached first, so it is the connection's default transaction.
    ibtPrincipal = new TIBTransaction(this);
    ibtPrincipal->setObjectName(QStringLiteral("ibtPrincipal"));
    ibtPrincipal->Params = ParametrosTransacaoPrincipal(false);
    ibtPrincipal->setDefaultDatabase(ibdConexao);

    ibtAux = new TIBTransaction(this);
    ibtAux->setObjectName(QStringLiteral("ibtAux"));
    ibtAux->setDefaultDatabase(ibdConexao);

    if (runStartup) {
        try {
            DataModuleCreate();
        } catch (...) {
            // The destructor does not run for a constructor that throws: release the
            // lock and close the connection here, so a halt leaves nothing behind.
            Finalizar();
            throw;
        }
    }
}

TMD::~TMD()
{
    Finalizar();
}

void TMD::Finalizar()
{
    try {
        DataModuleDestroy();
    } catch (...) {
        // Shutdown goes on whatever the release did.
    }
    for (TIBTransaction* t : {ibtPrincipal, ibtAux}) {
        try {
            if (t->InTransaction())
                t->Commit();
        } catch (...) {
            // A failed commit at exit cannot be reported any more.
        }
    }
    try {
        ibdConexao->Close();
    } catch (...) {
    }
}

namespace {

TIBTransaction* selected(TMD* md, uint8_t ComponenteTransacao)
{
    switch (ComponenteTransacao) {
    case 0: return md->ibtPrincipal;
    case 1: return md->ibtAux;
    default: return nullptr;
    }
}

} // namespace

void TMD::IniciarTransacao(uint8_t ComponenteTransacao)
{
    CancelarTransacao(ComponenteTransacao);
    if (TIBTransaction* t = selected(this, ComponenteTransacao))
        t->StartTransaction();
}

void TMD::CancelarTransacao(uint8_t ComponenteTransacao)
{
    TIBTransaction* t = selected(this, ComponenteTransacao);
    if (t && t->InTransaction())
        t->Rollback();
}

void TMD::ConfirmarTransacao(uint8_t ComponenteTransacao)
{
    TIBTransaction* t = selected(this, ComponenteTransacao);
    if (t && t->InTransaction())
        t->Commit();
}

std::unique_ptr<TDataSet> TMD::CriarDataSet(const QString& sSQL, uint8_t ComponenteTransacao)
{
    auto query = std::make_unique<TIBQuery>();
    query->setDatabase(ibdConexao);
    if (TIBTransaction* t = selected(this, ComponenteTransacao))
        query->setTransaction(t);
    query->SQL = sSQL;
    ++m_dataSetsVivos;
    connect(query.get(), &QObject::destroyed, this, [this] { --m_dataSetsVivos; });
    return query;
}

uint8_t TMD::Consultar(const QString& sSQL, std::unique_ptr<TDataSet>& Obj,
                       uint8_t ComponenteTransacao)
{
    Obj = CriarDataSet(sSQL, ComponenteTransacao);
    uint8_t result = 1;
    try {
        auto* query = static_cast<TIBQuery*>(Obj.get());
        query->Open();
        query->Last();
        query->First();
    } catch (const EIBInterBaseError& e) {
        result = TratarErro(e.IBErrorCode(), e.Message());
    }
    return result;
}

uint8_t TMD::ExecutarSQL(const QString& sSQL, uint8_t Transacao, uint8_t ComponenteTransacao)
{
    if (Transacao > 3) {
        Boxes::Warning(QStringLiteral("Parâmetro TRANSACAO inválido."));
        return 3;
    }
    if (Transacao == 1 || Transacao == 3)
        IniciarTransacao(0);
    const std::unique_ptr<TDataSet> dataSet = CriarDataSet(sSQL, ComponenteTransacao);
    uint8_t result = 1;
    try {
        static_cast<TIBQuery*>(dataSet.get())->ExecSQL();
    } catch (const EIBInterBaseError& e) {
        result = TratarErro(e.IBErrorCode(), e.Message());
    }
    if (result == 1 && (Transacao == 2 || Transacao == 3))
        ConfirmarTransacao(0);
    return result;
}

uint8_t TMD::TratarErro(int32_t ErrCodigo, const QString& ErrMensagem)
{
    if (ErrCodigo == CodigoErroBanco::ViolacaoChaveUnica)
        return 2;
    if (ErrCodigo == CodigoErroBanco::ViolacaoChaveEstrangeira)
        return 3;
    Boxes::Plain(QStringLiteral("Erro: ") + QString::number(ErrCodigo) + QLatin1Char('\r') + ErrMensagem);
    return 4;
}
