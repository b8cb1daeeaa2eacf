#pragma once
// Set-up shared by the panel's database tests: the call table, a data module and its
// database worker pointed at a scratch database, the program's own poll source over
// that worker, and the boxes the panel opens recorded instead of shown.
#include "common/Contexto.h"
#include "support/MDComTrabalhador.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>

class FbFixture;
class OrigemConsulta;
class OrigemConsultaBanco;
struct CadastroPainel;
class QTimer;
class ControladorPainel;
struct Painel;
class TfrmPainelSenha;

namespace PainelBanco
{

// Table SENHA as the counter creates it; seqBigint: SEN_SEQ as BIGINT.
QStringList TabelaSenha(bool seqBigint = false);

// fb's database reached through a relay listening on the loopback at `porta`.
ParametrosConexao ViaRelay(const FbFixture& fb, quint16 porta);

// The panel window that ExibirForm made, while it exists; null otherwise.
TfrmPainelSenha* PainelAberto();
// The controller of that window.
ControladorPainel* ControleDe(TfrmPainelSenha* janela);

// Runs `acao` once on the panel window that ExibirForm made, as soon as it shows
// (after its first tick, whose answer ExibirForm awaits with the event loop running). Looks
// while the returned timer lives.
std::unique_ptr<QTimer> AoExibir(std::function<void(TfrmPainelSenha&)> acao);

// Starts the panel as the program does (TfrmPainelSenha::ExibirForm) and runs it
// until its window closes, then frees it; errors of the start propagate.
void ExibirAteFechar(OrigemConsulta& origem, const CadastroPainel& cadastro);

// Records a call in fb's table SENHA; a null text is stored as NULL.
void Chamar(const FbFixture& fb, int seq, const QString& senha,
    const QString& inf = QStringLiteral("NOME"), int loja = 1, int painel = 1);

// Every box goes into caixas and is answered with 1; the screen is 1366x768.
void GravarCaixas(QList<Boxes::Event>& caixas);

// One poll by hand through the worker: its answer awaited (the event loop runs
// meanwhile) and shown, errors propagating as from an answer given at once; the timer
// left off (the tick switches it on again).
void UmaConsultaEsperando(Painel& p);

// What each of the panel's database tests makes in init() and drops in cleanup(): a
// scratch database with the call table; a data module for store 1, panel 1, one alert
// per call, whose worker (md, cliente) connects to it at the first request; the
// program's poll source over that worker; and the boxes recorded. A test class derives
// from it (after QObject) to use the members by these names.
class Banco : public MDComTrabalhador
{
public:
    Banco();
    ~Banco();
    // False when the scratch database could not be made: fb->error() says why.
    bool PrepararBanco();
    // A fresh data module and worker on fb (made anew by the test), and a source over it.
    void NovoModulo();
    void DesfazerBanco();

    std::unique_ptr<FbFixture> fb;
    std::unique_ptr<OrigemConsultaBanco> origem;
    QList<Boxes::Event> caixas;
};

} // namespace PainelBanco
