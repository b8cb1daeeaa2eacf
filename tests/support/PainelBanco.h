#pragma once
// Set-up shared by the panel's database tests: the call table, a data module and its
// database worker pointed at a scratch database, the program's own poll source over
// that worker, and the panel's bench (the boxes recorded, the context its own).
#include "common/Contexto.h"
#include "support/BancadaPainel.h"
#include "support/MDComTrabalhador.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

class FbFixture;
class OrigemConsultaBanco;
class TfrmPainelSenha;

namespace PainelBanco
{

// Table SENHA as the counter creates it; seqBigint: SEN_SEQ as BIGINT.
QStringList TabelaSenha(bool seqBigint = false);

// fb's database reached through a relay listening on the loopback at `porta`.
ParametrosConexao ViaRelay(const FbFixture& fb, quint16 porta);

// The panel window that ExibirForm made, while it exists; null otherwise.
TfrmPainelSenha* PainelAberto();

// Records a call in fb's table SENHA; a null text is stored as NULL.
void Chamar(const FbFixture& fb, int seq, const QString& senha,
    const QString& inf = QStringLiteral("NOME"), int loja = 1, int painel = 1);

// What each of the panel's database tests makes in init() and drops in cleanup(): the
// panel's bench (its context, the boxes answered Ok and recorded, the screen
// 1366x768); a scratch database with the call table; a data module for store 1, panel
// 1, one alert per call, whose worker (md, cliente) connects to it at the first
// request; and the program's poll source over that worker. A test class derives from
// it (after QObject) to use the members by these names.
class Banco : public MDComTrabalhador
{
public:
    Banco();
    ~Banco();
    // False when the scratch database could not be made: fb->error() says why.
    bool PrepararBanco();
    // The panel as the program builds it from the data module's registration, over the
    // program's source.
    Painel& MontarPainel();
    // The registration names the alert sound `nome`; `existe`: the file is there.
    QString Som(const QString& nome = QStringLiteral("ding.wav"), bool existe = true);
    // A fresh data module and worker on fb (made anew by the test), and a source over it.
    void NovoModulo();
    void DesfazerBanco();

    std::optional<BancadaPainel> bancada;
    std::unique_ptr<FbFixture> fb;
    std::unique_ptr<OrigemConsultaBanco> origem;
};

} // namespace PainelBanco
