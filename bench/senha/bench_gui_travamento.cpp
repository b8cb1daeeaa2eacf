// How late the GUI thread's event loop runs while the real panel polls the real
// server through its database worker, and how long a committed call takes to reach
// the screen. Run by hand for docs/performance.md:
//   bench_gui_travamento --cenario indice|semindice|silencio [--chamadas N] [--segundos S]
//   bench_gui_travamento --chamada-tela N
// The server is reached through a relay on the loopback (the "silencio" scenario
// makes it stop forwarding for 30 s, as a pulled cable does).
#include "app/ClienteBanco.h"
#include "app/OrigemConsultaBanco.h"
#include "bench/senha/BenchBanco.h"
#include "common/AtrasoLaco.h"
#include "common/Contexto.h"
#include "panel/Painel.h"
#include "support/BancadaPainel.h"
#include "support/FbFixture.h"
#include "support/PainelBanco.h"
#include "support/Retransmissor.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <cstdio>

namespace
{

void Esperar(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

void Relatar(const char* nome, const std::vector<double>& v)
{
    if (v.empty()) {
        std::printf("%-28s sem amostras\n", nome);
        return;
    }
    std::printf("%-28s n=%zu p50=%.1f ms p99=%.1f ms max=%.1f ms\n", nome, v.size(),
        Bench::Percentil(v, 50), Bench::Percentil(v, 99), Bench::Percentil(v, 100));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addOptions({ { "cenario", "indice, semindice or silencio", "nome", "indice" },
        { "chamadas", "calls in the history", "n", "100000" },
        { "segundos", "seconds measured", "s", "30" },
        { "chamada-tela", "measure call to screen over n calls", "n", "0" } });
    p.process(app);
    const QString cenario = p.value("cenario");
    const int chamadas = p.value("chamadas").toInt();
    const int segundos = p.value("segundos").toInt();
    const int chamadaTela = p.value("chamada-tela").toInt();

    ContextoInstalado contexto;
    contexto->tamanhoTela = [] { return QSize(1366, 768); };
    contexto->respostaCaixa = [](const Boxes::Event&) -> std::optional<Boxes::Answer> {
        return RespostaDaCaixa(Resposta::Ok);
    };

    FbFixture fb({ Bench::SqlTabelaSenha() });
    if (!fb.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(fb.error()));
        return 1;
    }
    fb.exec(Bench::SqlPreencher(1, 1, 1, chamadas + 1));
    if (cenario != QLatin1String("semindice"))
        fb.exec(Bench::SqlCriarIndiceDescendente());

    Retransmissor relay(TestEnv::fbHost(), 3050);
    if (!relay.Iniciar())
        return 1;
    const ParametrosConexao parametros = PainelBanco::ViaRelay(fb, relay.Porta());
    ClienteBanco cliente;
    cliente.Configurar(parametros, 10);
    cliente.ExecutarEsperando([](ConexaoBanco& c) { c.Abrir(); });
    OrigemConsultaBanco origem(cliente);

    CadastroPainel cadastro;
    cadastro.iLojaPadrao = 1;
    cadastro.iPNL_CODIGO = 1;
    cadastro.recursos.bSemOperador = true;
    Painel w(origem, cadastro);
    w.janela.show();
    TiqueDoTimer(w.controle);
    Esperar(2000);

    if (chamadaTela > 0) {
        // A call every 1.3 s (not in step with the tick); the time from its commit to
        // its number on screen.
        std::vector<double> atrasos;
        QElapsedTimer relogio;
        for (int i = 1; i <= chamadaTela; ++i) {
            const QString senha = QString::number(5000 + i);
            fb.exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, %1, '%2', 'CLIENTE')")
                        .arg(chamadas + 10 + i)
                        .arg(senha));
            relogio.start();
            while (w.janela.lblSenha1()->text() != senha && relogio.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 2);
            atrasos.push_back(double(relogio.elapsed()));
            Esperar(1300 - int(relogio.elapsed() % 1000));
        }
        Relatar("commit -> tela", atrasos);
        cliente.Encerrar(2000);
        return 0;
    }

    AtrasoLaco sonda(10);
    sonda.GuardarAmostras(true);
    sonda.Iniciar();
    if (cenario == QLatin1String("silencio")) {
        Esperar(2000);
        relay.Silenciar();
        Esperar(30000);
        relay.Retomar();
        Esperar(3000);
    } else {
        Esperar(segundos * 1000);
    }
    Relatar(qPrintable(QStringLiteral("atraso do laço (%1)").arg(cenario)), sonda.Amostras());
    std::printf("abandonados no fim: %zu, trabalhadores criados: %d\n", cliente.Abandonados(),
        cliente.TrabalhadoresCriados());
    cliente.Encerrar(2000);
    return 0;
}
