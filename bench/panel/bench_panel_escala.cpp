// Figures of the scaled layout and the fitted texts, without a server:
//   - full repaint of the panel at 3840 x 2160 with Escala=1 and Ajustar=1, a picture
//     background and five calls shown (goal: 8 ms or less);
//   - the cost of fitting the texts of one new call (big number, name line and the
//     row), through the window's poll and as the bare fit functions.
// With --shots <folder> it writes the panel with long names and letter series at
// 1366 x 768, 1920 x 1080 and 3840 x 2160 as PNG pictures.
#include "FundoDemo.h"
#include "common/Contexto.h"
#include "common/Recursos.h"
#include "controls/ZabrelOfficeImage.h"
#include "panel/AjusteTexto.h"
#include "panel/AparenciaPainel.h"
#include "panel/LayoutPainel.h"
#include "panel/Painel.h"
#include "support/BancadaPainel.h"
#include "support/OrigemSimulada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace
{

double Mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

const QStringList kNomes = { QStringLiteral("Maria da Conceição Aparecida dos Santos Gonçalves"),
    QStringLiteral("João D'Ávila"), QStringLiteral("Ana\nPaula Brandão"),
    QStringLiteral("Conceição Aparecida") };

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QString pastaFotos;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--shots")
            pastaFotos = QString::fromLocal8Bit(argv[i + 1]);
    ContextoInstalado contexto;
    Recursos r;
    r.bEscala = true;
    r.bAjustar = true;

    for (const QSize tela : { QSize(3840, 2160), QSize(1920, 1080), QSize(1366, 768) }) {
        ContextoAtual().tamanhoTela = [tela] { return tela; };
        OrigemSimulada origem;
        origem.Mostrar(50, { "A-1234", "A-104", "1234567890", "318", "B-77" }, kNomes.front());
        CadastroPainel cadastro;
        cadastro.recursos = r;
        Painel w(origem, cadastro);
        w.janela.imgBackground()->setPicture(Fundo(QSize(1600, 900)));
        TiqueDoTimer(w.controle);
        TimerDaConsulta(w.controle)->stop();
        w.janela.show();
        app.processEvents();

        if (tela == QSize(3840, 2160)) {
            w.janela.grab(); // the background is scaled once, here
            std::vector<double> pinturas;
            for (int i = 0; i < 60; ++i) {
                QElapsedTimer t;
                t.start();
                w.janela.grab();
                pinturas.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            out << QStringLiteral("full repaint 3840x2160, Escala=1 Ajustar=1: median %1 ms, "
                                  "best %2 ms (background scaled %3 time(s))\n")
                       .arg(Mediana(pinturas), 0, 'f', 2)
                       .arg(*std::min_element(pinturas.begin(), pinturas.end()), 0, 'f', 2)
                       .arg(w.janela.imgBackground()->scaleCount());
            // Where the time goes: the same repaint with the texts hidden (background,
            // arrows and the copy of the window alone).
            const auto rotulos
                = w.janela.conteudo()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
            for (QLabel* l : rotulos)
                l->hide();
            pinturas.clear();
            for (int i = 0; i < 60; ++i) {
                QElapsedTimer t;
                t.start();
                w.janela.grab();
                pinturas.push_back(double(t.nsecsElapsed()) / 1e6);
            }
            for (QLabel* l : rotulos)
                l->show();
            out << QStringLiteral("  of which without the texts: median %1 ms\n")
                       .arg(Mediana(pinturas), 0, 'f', 2);

            // One new call per poll: every slot's text changes, so each is fitted anew.
            std::vector<double> novas, iguais;
            for (int i = 0; i < 60; ++i) {
                const QString n = QString::number(1000 + i);
                origem.Mostrar(100 + i,
                    { "A-" + n, "A-" + QString::number(999 + i), "1234567" + n.right(3), n,
                        "B-" + n.right(2) },
                    kNomes[i % kNomes.size()] + QString::number(i));
                QElapsedTimer t;
                t.start();
                TiqueDoTimer(w.controle);
                novas.push_back(double(t.nsecsElapsed()) / 1e6);
                t.restart();
                TiqueDoTimer(w.controle); // the same calls again: nothing to fit
                iguais.push_back(double(t.nsecsElapsed()) / 1e6);
                TimerDaConsulta(w.controle)->stop();
            }
            out << QStringLiteral("poll with a new call, 3840x2160, Ajustar=1: median %1 ms; "
                                  "same calls again: median %2 ms\n")
                       .arg(Mediana(novas), 0, 'f', 2)
                       .arg(Mediana(iguais), 0, 'f', 2);

            // The bare fit of the three kinds of text, at this size.
            const FonteAjustada grande { w.janela.lblSenha1()->font(),
                w.janela.lblSenha1()->contentsMargins().top() };
            LimitesSenha lim;
            lim.larguraJanela = w.janela.width();
            lim.alturaArea = w.janela.height();
            lim.larguraSeta = w.janela.imgSetaG()->width();
            lim.topoCaixa = w.janela.lblSenha1()->y();
            lim.alturaCaixa = w.janela.lblSenha1()->height();
            lim.obstaculo = w.janela.lblAnteriores()->geometry();
            const FonteAjustada nome
                = MontarFonteNaCaixa({ QStringLiteral("Omnes Medium"),
                                         w.janela.lblInfAdicional()->height() * 216 / 190, true },
                    w.janela.lblInfAdicional()->height());
            const FonteAjustada linha
                = MontarFonteNaCaixa({ QStringLiteral("Omnes Light"),
                                         w.janela.lblSenha2()->height() * 157 / 144, false },
                    w.janela.lblSenha2()->height());
            for (const auto& [rotulo, funcao] :
                std::vector<std::pair<QString, std::function<void(int)>>> {
                    { QStringLiteral("big number \"1234567890\""),
                        [&](int i) {
                            AjustarSenhaGrande(
                                QStringLiteral("123456789") + QString::number(i % 10), grande, lim);
                        } },
                    { QStringLiteral("name of 50 characters"),
                        [&](int i) {
                            AjustarNaCaixa(kNomes.front() + QString::number(i % 10), nome,
                                w.janela.lblInfAdicional()->size(), true);
                        } },
                    { QStringLiteral("row slot \"A-1234\""), [&](int i) {
                         AjustarNaCaixa(QStringLiteral("A-123") + QString::number(i % 10), linha,
                             w.janela.lblSenha2()->size(), false);
                     } } }) {
                std::vector<double> v;
                for (int i = 0; i < 200; ++i) {
                    QElapsedTimer t;
                    t.start();
                    funcao(i);
                    v.push_back(double(t.nsecsElapsed()) / 1e3);
                }
                out << QStringLiteral("fit of a %1: median %2 µs\n")
                           .arg(rotulo)
                           .arg(Mediana(v), 0, 'f', 0);
            }
        }
        if (!pastaFotos.isEmpty()) {
            origem.Mostrar(50, { "A-1234", "A-104", "1234567890", "318", "B-77" }, kNomes.front());
            TiqueDoTimer(w.controle);
            TimerDaConsulta(w.controle)->stop();
            const QString arquivo = pastaFotos
                + QStringLiteral("/panel-escala-%1x%2.png").arg(tela.width()).arg(tela.height());
            w.janela.grab().save(arquivo, "PNG");
            out << "wrote " << arquivo << "\n";
        }
    }
    return 0;
}
