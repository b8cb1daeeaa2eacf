#pragma once
// Set-up shared by the panel's database tests: the call table, a data module pointed
// at a scratch database, and the boxes the panel opens recorded instead of shown.
#include "common/Contexto.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>
#include <memory>

class FbFixture;
struct ParametrosConexao;
class OrigemSimulada;
class TMD;
class ControladorPainel;
class TfrmPainelSenha;

namespace PainelBanco
{

// Table SENHA as the counter creates it; seqBigint: SEN_SEQ as BIGINT.
QStringList TabelaSenha(bool seqBigint = false);

// A data module on fb's database for store 1, panel 1, one alert per call.
std::unique_ptr<TMD> NovoMD(const FbFixture& fb);

// The shared stand-in source answering at once with the poll run on md's own
// connection, on this thread (as the worker runs it).
std::unique_ptr<OrigemSimulada> OrigemDoMD(TMD& md);

// fb's database reached through a relay listening on the loopback at `porta`.
ParametrosConexao ViaRelay(const FbFixture& fb, quint16 porta);

// The panel window that ExibirForm made, while it exists; null otherwise.
TfrmPainelSenha* PainelAberto();
// The controller of that window.
ControladorPainel* ControleDe(TfrmPainelSenha* janela);

// Every box goes into caixas and is answered with 1; the screen is 1366x768.
void GravarCaixas(QList<Boxes::Event>& caixas);

// What each of the panel's database tests makes in init() and drops in cleanup(): a
// scratch database with the call table, a data module on it, the stand-in source
// polling through it, and the boxes recorded. A test class derives from it (after
// QObject) to use the members by these names.
class Banco
{
public:
    Banco();
    ~Banco();
    // False when the scratch database could not be made: fb->error() says why.
    bool PrepararBanco();
    void DesfazerBanco();

    std::unique_ptr<FbFixture> fb;
    std::unique_ptr<TMD> md;
    std::unique_ptr<OrigemSimulada> origem;
    QList<Boxes::Event> caixas;
};

} // namespace PainelBanco
