#pragma once
// The data module: the start-up sequence and the values it reads for the whole program.
// Its database work goes through the database worker's client (ClienteBanco), whose
// connection the running program then keeps.
#include "common/Exceptions.h"
#include "common/Recursos.h"
#include "platform/TextFileLock.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

class ClienteBanco;

// The main transaction's parameters: read-committed with record versions, no wait;
// read-only once the registration is loaded.
QStringList ParametrosTransacaoPrincipal(bool bSomenteLeitura);

class TMD : public QObject
{
    Q_OBJECT
public:
    // Creates the database members; the start-up sequence is DataModuleCreate. The
    // start-up's database work goes through the worker of `cliente` (not owned), which
    // the running program then keeps using.
    explicit TMD(ClienteBanco& cliente, QObject* parent = nullptr);
    ~TMD() override; // DataModuleDestroy; never throws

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

    // The client the start-up configured: the worker's connection is the program's.
    ClienteBanco& clienteBanco() const { return m_cliente; }

    // ---- start-up
    // The start-up sequence: LerArquivosIni, ConfigurarTerminal, Travar,
    // IniciarStatus, AbrirBanco, CarregarConfig, PassarSomenteLeitura, VerificarPlano.
    // It fills the start-up values and holds the lock (released when the module is
    // destroyed). Each step, and so the sequence, throws EHalt for an orderly refusal
    // (already logged and shown) or the error that stopped it.
    void DataModuleCreate();
    void DataModuleDestroy();
    // The panel's registration (CADPAINELSENHA), read in the worker's auxiliary
    // transaction: missing or disabled is a refusal.
    void CarregarConfig();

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
    // The status endpoint of [Recursos], when it is asked for.
    void IniciarStatus(const ConfiguracaoIni& ini);
    // The credentials, the worker's attach (waiting for the server when unattended).
    void AbrirBanco(const ConfiguracaoIni& ini);
    // The registration loaded: only reads from here on.
    void PassarSomenteLeitura();
    // The poll's plan uses the index (a missing index is logged).
    void VerificarPlano();
    ClienteBanco& m_cliente;
};
