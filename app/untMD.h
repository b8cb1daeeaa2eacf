#pragma once
// The data module: the start-up sequence and the values it reads for the whole program.
// Its database work goes through the database worker's client (ClienteBanco); its own
// connection (two transactions) serves only the small result-coded operations.
#include "common/Exceptions.h"
#include "common/Recursos.h"
#include "database/IBX.h"
#include "platform/TextFileLock.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class ClienteBanco;

// The main transaction's parameters: read-committed with record versions, no wait;
// read-only once the registration is loaded.
QStringList ParametrosTransacaoPrincipal(bool bSomenteLeitura);

// The transaction selector of the data module's operations.
namespace SeletorTransacao
{
inline constexpr uint8_t Principal = 0;
inline constexpr uint8_t Auxiliar = 1;
// Any other value: no transaction of the operation's own. A query then runs on the
// connection's default transaction, which is the main one.
inline constexpr uint8_t DaConexao = 3;
} // namespace SeletorTransacao

// What ExecutarSQL does with the main transaction around the statement.
namespace ModoTransacao
{
inline constexpr uint8_t Nada = 0;
inline constexpr uint8_t Iniciar = 1;
inline constexpr uint8_t Confirmar = 2;
inline constexpr uint8_t IniciarEConfirmar = 3;
} // namespace ModoTransacao

// The result codes of Consultar, ExecutarSQL and TratarErro.
namespace ResultadoMD
{
inline constexpr uint8_t Ok = 1;
inline constexpr uint8_t ChaveUnica = 2; // unique key violated
inline constexpr uint8_t ChaveEstrangeira = 3; // foreign key violated
inline constexpr uint8_t Erro = 4; // any other engine error (box shown)
inline constexpr uint8_t ModoInvalido = 5; // ExecutarSQL's Transacao out of range (box shown)
} // namespace ResultadoMD

class TMD : public QObject
{
    Q_OBJECT
public:
    // Creates the database members; the start-up sequence is DataModuleCreate. The
    // start-up's database work goes through the worker of `cliente` (not owned), which
    // the running program then keeps using.
    explicit TMD(ClienteBanco& cliente, QObject* parent = nullptr);
    ~TMD() override; // DataModuleDestroy, then commit active transactions, close

    // ---- database members
    TIBDatabase* ibdConexao = nullptr;
    TIBTransaction* ibtPrincipal = nullptr;
    TIBTransaction* ibtAux = nullptr;

    // ---- start-up values
    int32_t iLojaPadrao = 0;
    int16_t iPNL_CODIGO = 0;
    int16_t iTerminal = 0;
    TextFileLock ArqTravamento;
    QString sSistema;
    QString sPNL_IMAGEM;
    QString sPNL_ALERTA;
    int32_t iPNL_QTDEALERTA = 0;
    QString sPNL_CORFONTETEXTO;
    Recursos recursos; // [Recursos] of the panel's own settings file

    // ---- database operations (SeletorTransacao; results ResultadoMD)
    void IniciarTransacao(uint8_t ComponenteTransacao);
    void CancelarTransacao(uint8_t ComponenteTransacao);
    void ConfirmarTransacao(uint8_t ComponenteTransacao);
    // A new dataset for sSQL, owned by the caller. It must not outlive this module.
    std::unique_ptr<TIBQuery> CriarDataSet(const QString& sSQL, uint8_t ComponenteTransacao);
    // Obj receives the new dataset before it opens, so the caller owns it also when
    // the open fails.
    uint8_t Consultar(
        const QString& sSQL, std::unique_ptr<TDataSet>& Obj, uint8_t ComponenteTransacao);
    uint8_t ExecutarSQL(const QString& sSQL, uint8_t Transacao, uint8_t ComponenteTransacao);

    // The client the start-up configured: the worker's connection is the program's.
    ClienteBanco& clienteBanco() const { return m_cliente; }

    // ---- start-up
    // The start-up sequence: LerArquivosIni, ConfigurarTerminal, Travar, AbrirBanco,
    // CarregarConfig, PassarSomenteLeitura, VerificarPlano. It fills the start-up
    // values and holds the lock (released when the module is destroyed). Throws EHalt
    // for an orderly refusal (already logged and shown) or the error that stopped it.
    void DataModuleCreate();
    void DataModuleDestroy();
    bool CarregarConfig();

    // Internal to the module, public for tests.
    uint8_t TratarErro(int32_t ErrCodigo, const QString& ErrMensagem);
    // Datasets made by CriarDataSet that still exist.
    int DataSetsVivos() const { return m_iDataSetsVivos; }

private:
    // What the settings files say, beyond the start-up values.
    struct ConfiguracaoIni {
        QString sArquivoIni; // the panel's own
        QString sZabrelIni;
        int iErroZabrelIni = 0; // why it could not be read; 0: it could
        QString sServidor;
        QString sPathDB;
        bool bConfigurar = false; // the terminal's configuration must be asked for
    };
    // The launch folder, the shared settings (store, server, database folder) and the
    // panel's own (panel, terminal).
    ConfiguracaoIni LerArquivosIni();
    // The configuration dialog when the panel's settings lack it; [Recursos].
    void ConfigurarTerminal(const ConfiguracaoIni& ini);
    // The terminal's lock: one panel per terminal.
    void Travar();
    // The status endpoint, the credentials, the worker's attach (waiting for the server
    // when unattended). The module's own connection gets the same name and credentials
    // but stays closed.
    void AbrirBanco(const ConfiguracaoIni& ini);
    // The registration loaded: only reads from here on.
    void PassarSomenteLeitura();
    // The poll's plan uses the index (a missing index is logged).
    void VerificarPlano();
    // Destruction handler, commit of active transactions, close; never throws.
    void Finalizar();

    int m_iDataSetsVivos = 0;
    ClienteBanco& m_cliente;
};
