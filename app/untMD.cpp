#include "app/untMD.h"

#include "common/Boxes.h"

TMD* MD = nullptr;

TMD::TMD(bool runStartup, QObject* parent)
    : QObject(parent)
{
    ibdConexao = new TIBDatabase(this);
    ibdConexao->setObjectName(QStringLiteral("ibdConexao"));

    // Attached first, so it is the connection's default transaction.
    ibtPrincipal = new TIBTransaction(this);
    ibtPrincipal->setObjectName(QStringLiteral("ibtPrincipal"));
    ibtPrincipal->Params = {QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                            QStringLiteral("nowait")};
    ibtPrincipal->setDefaultDatabase(ibdConexao);

    ibtAux = new TIBTransaction(this);
    ibtAux->setObjectName(QStringLiteral("ibtAux"));
    ibtAux->setDefaultDatabase(ibdConexao);

    MD = this;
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
    if (MD == this)
        MD = nullptr;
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

void TMD::CriarDataSet(const QString& sSQL, TDataSet*& Obj, uint8_t ComponenteTransacao)
{
    auto* query = new TIBQuery(this);
    Obj = query;
    query->setDatabase(ibdConexao);
    if (TIBTransaction* t = selected(this, ComponenteTransacao))
        query->setTransaction(t);
    query->SQL = sSQL;
}

uint8_t TMD::Consultar(const QString& sSQL, TDataSet*& Obj, uint8_t ComponenteTransacao)
{
    CriarDataSet(sSQL, Obj, ComponenteTransacao);
    uint8_t result = 1;
    try {
        auto* query = static_cast<TIBQuery*>(Obj);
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
    TDataSet* dataSet = nullptr;
    CriarDataSet(sSQL, dataSet, ComponenteTransacao);
    uint8_t result = 1;
    try {
        static_cast<TIBQuery*>(dataSet)->ExecSQL();
    } catch (const EIBInterBaseError& e) {
        result = TratarErro(e.IBErrorCode(), e.Message());
    }
    // Other errors leave the dataset to this module, which frees it at the end.
    delete dataSet;
    if (result == 1 && (Transacao == 2 || Transacao == 3))
        ConfirmarTransacao(0);
    return result;
}

uint8_t TMD::TratarErro(int32_t ErrCodigo, const QString& ErrMensagem)
{
    if (ErrCodigo == 335544665) // unique key
        return 2;
    if (ErrCodigo == 335544466) // foreign key
        return 3;
    if (bSemCaixas) {
        sUltimoErro = ErrMensagem;
        return 4;
    }
    Boxes::Plain(QStringLiteral("Erro: ") + QString::number(ErrCodigo) + QLatin1Char('\r') + ErrMensagem);
    return 4;
}
