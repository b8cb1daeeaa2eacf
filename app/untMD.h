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
    // Creates the database members; the start-up sequence is IniciarAteBanco,
    // AbrirBanco and ConcluirInicio. The start-up's database work goes through the
    // worker of `cliente` (not owned), which the running program then keeps using.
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
    // The start-up sequence in two parts around the opening of the database, which may
    // wait for its server (app/Programa.cpp runs them): IniciarAteBanco, then AbrirBanco
    // until it opens (FalhaAbertura for a failure that ends the start), then
    // ConcluirInicio. Together they fill the start-up values and hold the lock
    // (released when the module is destroyed). Each part throws EHalt for an orderly
    // refusal (already logged and shown) or the error that stopped it.

    // Where the database is, and whether a failure to open it may be waited out.
    struct AberturaBanco {
        QString sServidor;
        QString sBanco;
        bool bAguardar = false;
    };
    // LerArquivosIni, ConfigurarTerminal, Travar, IniciarStatus, PrepararBanco.
    AberturaBanco IniciarAteBanco();
    // One attach of the worker, awaited at most the deadline; its failure raised as it
    // came.
    void AbrirBanco();
    // Raises the failure of AbrirBanco that ends the start: a database error logged and
    // with a sentence in Portuguese before the engine's text, anything else as it came.
    [[noreturn]] void FalhaAbertura(std::exception_ptr erro);
    // CarregarConfig, PassarSomenteLeitura, VerificarPlano.
    void ConcluirInicio();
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
    // The credentials and the worker's connection, configured for AbrirBanco.
    AberturaBanco PrepararBanco(const ConfiguracaoIni& ini);
    // The registration loaded: only reads from here on.
    void PassarSomenteLeitura();
    // The poll's plan uses the index (a missing index is logged).
    void VerificarPlano();
    ClienteBanco& m_cliente;
    // For FalhaAbertura: the database's name and the shared settings file, when it
    // could not be read (the name is then a guess).
    QString m_sBanco;
    QString m_sZabrelIniIlegivel;
    int m_iErroZabrelIni = 0;
};
