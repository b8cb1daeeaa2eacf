#pragma once
// The data module: start-up values read by the whole program, and all database
// access (one connection, two transactions) through small result-coded operations.
#include "common/Exceptions.h"
#include "common/Recursos.h"
#include "platform/IBX.h"
#include "platform/TextFileLock.h"

#include <QObject>
#include <QString>
#include <cstdint>

class TMD : public QObject {
    Q_OBJECT
public:
    // Creates the database members. With runStartup the creation handler runs the
    // start-up sequence (it may throw EHalt or an Exception); tests pass false.
    explicit TMD(bool runStartup = true, QObject* parent = nullptr);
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

    // With bSemCaixas a database error of Consultar or ExecutarSQL shows no box: the
    // operation returns 4 as usual and sUltimoErro holds the client's text.
    bool bSemCaixas = false;
    QString sUltimoErro;

    // ---- database operations (selector: 0 main, 1 aux, other: none)
    void IniciarTransacao(uint8_t ComponenteTransacao);
    void CancelarTransacao(uint8_t ComponenteTransacao);
    void ConfirmarTransacao(uint8_t ComponenteTransacao);
    // Obj receives a new dataset owned by this module; the caller deletes it.
    void CriarDataSet(const QString& sSQL, TDataSet*& Obj, uint8_t ComponenteTransacao);
    uint8_t Consultar(const QString& sSQL, TDataSet*& Obj, uint8_t ComponenteTransacao);
    uint8_t ExecutarSQL(const QString& sSQL, uint8_t Transacao, uint8_t ComponenteTransacao);

    // ---- start-up (app/StartupSequence.cpp)
    void DataModuleCreate();
    void DataModuleDestroy();
    bool CarregarConfig();

    // Internal to the module, public for tests.
    uint8_t TratarErro(int32_t ErrCodigo, const QString& ErrMensagem);

private:
    // Destruction handler, commit of active transactions, close; never throws.
    void Finalizar();
};

// The single instance; assigned before the creation handler runs.
extern TMD* MD;
