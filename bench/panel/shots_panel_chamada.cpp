// Pictures of a new call for docs/: names with accents and descenders, and the
// highlight of a new call, at 1366 x 768 and 1920 x 1080. No database: the calls come
// from a stand-in poll source. Run offscreen:
//   QT_QPA_PLATFORM=offscreen shots_panel_chamada <folder>
#include "FundoDemo.h"
#include "common/Contexto.h"
#include "controls/ZabrelOfficeImage.h"
#include "panel/AnuncioChamada.h"
#include "panel/DecisaoConsulta.h"
#include "panel/Painel.h"
#include "support/BancadaPainel.h"
#include "support/OrigemSimulada.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace
{

ResultadoConsulta Chamadas(int32_t seq, const QString& nome)
{
    std::vector<LinhaSenha> linhas;
    const QStringList senhas = { "322", "321", "320", "319", "318" };
    for (const QString& s : senhas)
        linhas.push_back({ s, linhas.empty() ? nome : QString(), seq--, {} });
    return ResultadoConsulta::Linhas(std::move(linhas));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: shots_panel_chamada <folder>\n";
        return 2;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    ContextoInstalado contexto;
    QDateTime agora(QDate(2026, 12, 17), QTime(12, 0));
    ContextoAtual().agora = [&agora] { return agora; };

    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("FUNDO.JPG"));
    Fundo(QSize(1600, 900)).save(jpeg, "JPEG", 90);

    for (const QSize tela : { QSize(1366, 768), QSize(1920, 1080) }) {
        ContextoAtual().tamanhoTela = [tela] { return tela; };
        const QString medida = QStringLiteral("%1x%2").arg(tela.width()).arg(tela.height());
        OrigemSimulada origem;
        CadastroPainel cadastro;
        cadastro.recursos.bDestaque = true;
        Painel w(origem, cadastro);
        w.janela.imgBackground()->setPicture(CarregarFundo(jpeg));
        w.janela.show();

        // Accents above capitals and tails below the line.
        origem.resposta = Chamadas(5, QStringLiteral("Conceição Gregório"));
        TiqueDoTimer(w.controle);
        TimerDaConsulta(w.controle)->stop();
        app.processEvents();
        const QString nomes = pasta + QStringLiteral("/panel-nomes-") + medida + ".png";
        w.janela.grab().save(nomes, "PNG");
        out << "wrote " << nomes << "\n";

        // A new call in the inverted phase of its highlight.
        std::vector<LinhaSenha> linhas = Chamadas(6, QStringLiteral("JOÃO GUSTAVO")).linhas();
        linhas[0].senha = QStringLiteral("323");
        origem.resposta = ResultadoConsulta::Linhas(std::move(linhas));
        TiqueDoTimer(w.controle);
        TimerDaConsulta(w.controle)->stop();
        app.processEvents();
        const QString destaque = pasta + QStringLiteral("/panel-destaque-") + medida + ".png";
        w.janela.grab().save(destaque, "PNG");
        out << "wrote " << destaque << "\n";
    }
    return 0;
}
