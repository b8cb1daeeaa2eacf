#include "app/AguardarServidor.h"

#include "app/ClienteBanco.h"
#include "app/EsperaServidor.h"
#include "common/Duracao.h"
#include "common/Exceptions.h"
#include "common/Registro.h"
#include "common/Saude.h"
#include "database/ErrosBanco.h"
#include "database/IBX.h"
#include "dialogs/untAguardandoServidor.h"
#include "dialogs/untConfirmar.h"
#include "platform/AvisoServico.h"
#include "platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <memory>

namespace
{

constexpr int kSegundoPassou = 1;
constexpr int kSaidaConfirmada = 2;

// Counts down on the display; raises EHalt when staff close the panel or the system
// asks it to stop (which leaves every event loop with another code).
void Esperar(TfrmAguardandoServidor& tela, int iSegundos)
{
    for (int s = iSegundos; s > 0; --s) {
        tela.MostrarContagem(TextoContagem(s));
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, [&loop] { loop.exit(kSegundoPassou); });
        const auto saida
            = QObject::connect(&tela, &TfrmAguardandoServidor::SaidaPedida, &loop, [&loop] {
                  // unanswered, it closes as "Cancelar"
                  if (Confirmar(QStringLiteral("Deseja fechar o painel de senha?"), true,
                          kSegundosConfirmacaoSemOperador))
                      loop.exit(kSaidaConfirmada);
              });
        const int r = loop.exec();
        QObject::disconnect(saida);
        if (r == kSaidaConfirmada) {
            RegistrarEvento(QStringLiteral("Espera pelo servidor encerrada pelo gesto de saída"));
            throw EHalt {};
        }
        if (r != kSegundoPassou) {
            RegistrarEvento(QStringLiteral("Espera pelo servidor encerrada por pedido do sistema"));
            throw EHalt {};
        }
    }
    tela.MostrarContagem(TextoContagem(0));
}

} // namespace

void AbrirBancoAguardando(const std::function<void()>& abrir, const QString& sServidor,
    const QString& sBanco, bool bSemOperador)
{
    std::unique_ptr<TfrmAguardandoServidor> tela;
    // The health report says whether the waiting display is up, however this ends.
    struct EsperaNoRelatorio {
        bool bVisivel = false;
        ~EsperaNoRelatorio()
        {
            if (bVisivel)
                SaudePainel().DefinirEsperaVisivel(false);
        }
    } relatorio;
    QElapsedTimer espera;
    QString ultimoMotivo;
    for (int tentativa = 1;; ++tentativa) {
        try {
            abrir();
            if (tela) {
                SaudePainel().DefinirEstado(EstadoPainel::Iniciando);
                RegistrarEvento(QStringLiteral("Banco de dados aberto após ")
                    + TextoDuracao((espera.elapsed() + 500) / 1000) + QStringLiteral(" de espera"));
                AvisarServicoEstado(QStringLiteral("Iniciando"));
            }
            return;
        } catch (...) {
            // Worth waiting out: a failure to open that may pass by itself, or a server
            // that did not answer within the deadline (a silent link).
            // The client's own text (it may carry the database's path) goes only to the
            // log; the screen gets a sentence of its own.
            QString motivo;
            QString motivoTela;
            try {
                throw;
            } catch (const EIBInterBaseError& e) {
                if (!bSemOperador || !FalhaAberturaPassageira(e.IBErrorCode(), e.Message()))
                    throw;
                motivo = e.Message();
                motivoTela = MotivoNaTela(e.IBErrorCode());
            } catch (const EPrazoBanco& e) {
                if (!bSemOperador)
                    throw;
                motivo = e.Message();
                motivoTela = e.Message();
            }
            const QString motivoLinha = motivo.simplified();
            if (!tela) {
                espera.start();
                tela = std::make_unique<TfrmAguardandoServidor>();
                tela->Preparar(sServidor, sBanco);
                tela->show();
                SaudePainel().DefinirEstado(EstadoPainel::AguardandoServidor);
                SaudePainel().DefinirEsperaVisivel(true);
                relatorio.bVisivel = true;
                RegistrarEvento(QStringLiteral("Aguardando o servidor do banco de dados ") + sBanco
                    + QStringLiteral(": ") + motivoLinha);
                AvisarServicoEstado(QStringLiteral("Aguardando o servidor do banco de dados"));
            } else if (motivoLinha != ultimoMotivo) {
                RegistrarEvento(QStringLiteral("Ainda sem o banco de dados: ") + motivoLinha);
            }
            ultimoMotivo = motivoLinha;
            tela->MostrarMotivo(motivoTela);
            // A failed attach may have put the client library's own handlers back.
            InstallQuitOnSignal(QCoreApplication::instance());
            Esperar(*tela, SegundosAteNovaTentativa(tentativa));
            QCoreApplication::processEvents(); // "Tentando conectar…" is seen during the try
        }
    }
}
