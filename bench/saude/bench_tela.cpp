// What the picture of the screen costs the display: the panel (stand-in poll source, a
// new call every poll, one poll a second) runs at 3840 x 2160 with the scaled layout,
// painted into the picture as the program does it, while AtrasoLaco (every 10 ms,
// precise timer) notes how late the GUI loop runs. First a quiet phase, then one in
// which a client fetches GET /tela.jpg once a second (a fresh picture every
// kSegundosEntreTelas, the cached one in between). Prints the lateness of both phases
// and how long each paint into the picture held the GUI thread.
//
//   bench_tela [SECONDS per phase, default 60]
#include "common/AtrasoLaco.h"
#include "common/Contexto.h"
#include "common/Recursos.h"
#include "common/Saude.h"
#include "panel/Painel.h"
#include "saude/CapturaTela.h"
#include "saude/ClienteHttp.h"
#include "saude/ServidorStatus.h"
#include "support/BancadaPainel.h"
#include "support/OrigemSimulada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{

const QByteArray kChave = QByteArrayLiteral("chave-do-banco-de-provas-0123456789");

double Percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    const size_t k = std::min(v.size() - 1, size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + qsizetype(k), v.end());
    return v[k];
}

void Imprimir(const char* fase, const std::vector<double>& ms)
{
    std::printf(
        "%-30s samples %6zu  late p50 %6.2f ms  p99 %6.2f ms  p99.9 %6.2f ms  max %7.2f ms\n", fase,
        ms.size(), Percentil(ms, 0.5), Percentil(ms, 0.99), Percentil(ms, 0.999),
        ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()));
}

std::vector<double> Medir(AtrasoLaco& sonda, int segundos)
{
    sonda.LimparAmostras();
    QEventLoop loop;
    QTimer::singleShot(segundos * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return sonda.Amostras();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int segundos = argc > 1 ? std::max(1, atoi(argv[1])) : 60;

    ContextoInstalado contexto;
    contexto->tamanhoTela = [] { return QSize(3840, 2160); };
    contexto->respostaCaixa = [](const Boxes::Event&) -> std::optional<Boxes::Answer> {
        return RespostaDaCaixa(Resposta::Ok);
    };
    OrigemSimulada origem;
    origem.ChamadaNovaACadaPedido(100, QStringLiteral("MARIANA DOS SANTOS"));
    CadastroPainel cadastro;
    cadastro.iLojaPadrao = 1;
    cadastro.iPNL_CODIGO = 1;
    cadastro.recursos.bSemOperador = true;
    cadastro.recursos.bEscala = true;
    Painel painel(origem, cadastro);
    painel.janela.show();
    TimerDaConsulta(painel.controle)->start();
    // The window painted into a picture as app/StatusPainel does it, timed where it runs
    // (the GUI thread).
    std::vector<double> pinturas;
    CapturaTela medida;
    medida.Definir(&painel.janela, [&painel, &pinturas] {
        QElapsedTimer t;
        t.start();
        QImage tela(painel.janela.size(), QImage::Format_RGB32);
        painel.janela.render(&tela);
        pinturas.push_back(double(t.nsecsElapsed()) / 1e6);
        return tela;
    });

    ServidorStatus servidor(SaudePainel(), { kChave, &medida });
    QString erro;
    if (!servidor.Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }, &erro)) {
        std::fprintf(stderr, "endpoint: %s\n", qPrintable(erro));
        return 1;
    }
    const quint16 porta = servidor.Porta();
    AtrasoLaco sonda(10);
    sonda.GuardarAmostras(true);
    sonda.Iniciar();

    Imprimir("quiet", Medir(sonda, segundos));

    std::atomic<bool> fim { false };
    std::atomic<int> respondidos { 0 };
    std::atomic<qint64> bytes { 0 };
    std::thread cliente([&] {
        auto proximo = std::chrono::steady_clock::now();
        while (!fim) {
            const RespostaHttp r = ClienteHttp::Trocar(porta,
                "GET /tela.jpg HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kChave
                    + "\r\n\r\n",
                5000);
            if (r.status == 200) {
                ++respondidos;
                bytes += r.corpo.size();
            }
            proximo += std::chrono::seconds(1);
            std::this_thread::sleep_until(proximo);
        }
    });
    const std::vector<double> comTela = Medir(sonda, segundos);
    fim = true;
    cliente.join();
    Imprimir("GET /tela.jpg once a second", comTela);
    const int n = respondidos;
    std::printf("answered %d pictures in %d s, %.0f KB each; %zu paints into a picture: "
                "p50 %.1f ms, max %.1f ms on the GUI thread\n",
        n, segundos, n ? double(bytes) / n / 1024 : 0.0, pinturas.size(), Percentil(pinturas, 0.5),
        pinturas.empty() ? 0 : *std::max_element(pinturas.begin(), pinturas.end()));
    std::printf("each paint (ms):");
    for (double ms : pinturas)
        std::printf(" %.1f", ms);
    std::printf("\n");
    sonda.Parar();
    medida.Limpar(&painel.janela);
    return 0;
}
