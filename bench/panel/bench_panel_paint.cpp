// Time of a full repaint of the panel at 1920 x 1080 with a JPEG background and five
// calls shown. With --shots <folder> it also writes the panel at 1366 x 768 and
// 1920 x 1080 and the waiting display of a panel started before its server
// (aguardando-servidor.png) as PNG pictures.
#include "FundoDemo.h"
#include "app/EsperaServidor.h"
#include "app/OrigemConsultaBanco.h"
#include "app/TrabalhadorBanco.h"
#include "common/Contexto.h"
#include "common/Environment.h"
#include "controls/ZabrelOfficeImage.h"
#include "dialogs/untAguardandoServidor.h"
#include "panel/DecisaoConsulta.h"
#include "panel/Painel.h"
#include "support/BancadaPainel.h"
#include "support/FbFixture.h"
#include "support/OrigemSimulada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <ibase.h>
#include <iberror.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QString pastaFotos;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--shots")
            pastaFotos = QString::fromLocal8Bit(argv[i + 1]);

    FbFixture fb({ QStringLiteral("CREATE TABLE SENHA (LOJ_CODIGO INTEGER, PNL_CODIGO INTEGER, "
                                  "SEN_SEQ INTEGER, SEN_SENHA VARCHAR(10), "
                                  "SEN_INFADICIONAL VARCHAR(60))") });
    if (!fb.ok()) {
        out << "fixture: " << fb.error() << "\n";
        return 1;
    }
    const char* chamadas[][2] = { { "318", "NULL" }, { "319", "'CARLA'" }, { "320", "NULL" },
        { "321", "'JOAO PEDRO'" }, { "322", "'MARIANA'" } };
    for (int i = 0; i < 5; ++i)
        fb.exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, %1, '%2', %3)")
                    .arg(i + 1)
                    .arg(chamadas[i][0], chamadas[i][1]));

    ParametrosConexao parametros;
    parametros.sBanco = fb.databaseName();
    parametros.params = fb.params();
    ConexaoBanco conexao(parametros); // the worker's kind of connection, on this thread
    CadastroPainel cadastro;
    cadastro.iLojaPadrao = 1;
    cadastro.iPNL_CODIGO = 1;

    OrigemSimulada origem; // the poll on this thread, as the worker runs it
    origem.gerar = [&conexao](const QString& s) { return LerConsulta(conexao.db, s); };
    ContextoInstalado contexto;

    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("FUNDO.JPG"));
    // Smaller than the screen, as most pictures are: drawn scaled, scaled once.
    Fundo(QSize(1600, 900)).save(jpeg, "JPEG", 90);

    for (const QSize tela : { QSize(1920, 1080), QSize(1366, 768) }) {
        ContextoAtual().tamanhoTela = [tela] { return tela; };
        OrigemSimulada origem; // the poll on this thread, as the worker runs it
        origem.gerar = [&conexao](const QString& s) { return LerConsulta(conexao.db, s); };
        Painel w(origem, cadastro);
        w.janela.imgBackground()->setPicture(CarregarFundo(jpeg));
        TiqueDoTimer(w.controle);
        TimerDaConsulta(w.controle)->stop();
        w.janela.show();
        app.processEvents();

        if (tela == QSize(1920, 1080)) {
            const int n = 200;
            w.janela.grab(); // the background is scaled once, here
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < n; ++i)
                w.janela.grab();
            const double ms = double(t.nsecsElapsed()) / 1e6 / n;
            out << QStringLiteral("full repaint 1920x1080 with JPEG background: %1 ms "
                                  "(background scaled %2 time(s))\n")
                       .arg(ms, 0, 'f', 2)
                       .arg(w.janela.imgBackground()->scaleCount());
        }
        if (!pastaFotos.isEmpty()) {
            const QString nome = pastaFotos
                + QStringLiteral("/panel-%1x%2.png").arg(tela.width()).arg(tela.height());
            w.janela.grab().save(nome, "PNG");
            out << "wrote " << nome << "\n";
        }
    }
    if (!pastaFotos.isEmpty()) {
        // What the start-up shows while the server does not answer, one retry away.
        ContextoAtual().tamanhoTela = [] { return QSize(1366, 768); };
        TfrmAguardandoServidor espera;
        espera.Preparar(
            QStringLiteral("dbserver"), QStringLiteral("dbserver:C:\\Zabrel\\Zabrel.fdb"));
        espera.MostrarMotivo(MotivoNaTela(isc_network_error));
        espera.MostrarContagem(TextoContagem(5));
        espera.show();
        app.processEvents();
        const QString nome = pastaFotos + QStringLiteral("/aguardando-servidor.png");
        espera.grab().save(nome, "PNG");
        out << "wrote " << nome << "\n";
    }
    return 0;
}
