// What the status endpoint costs the display: the panel (stand-in poll source, a new
// call every poll) runs on the GUI thread with a probe timer that measures how late
// each of its 5 ms ticks fires; the endpoint runs in its own thread as in the program.
// First a quiet phase, then one in which a client asks GET /metrics at a steady rate
// over a new connection each time. Prints the probe's figures for both phases.
//
//   bench_status_carga [SECONDS per phase, default 20] [REQUESTS per second, default 100]
#include "common/Contexto.h"
#include "common/Saude.h"
#include "panel/Painel.h"
#include "saude/ServidorStatus.h"
#include "support/BancadaPainel.h"
#include "support/OrigemSimulada.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace
{

// How late the GUI thread's ticks came, in milliseconds.
struct Atrasos {
    std::vector<double> ms;
    double Maximo() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double Percentil(double p) const
    {
        if (ms.empty())
            return 0;
        std::vector<double> v = ms;
        const size_t k = std::min(v.size() - 1, size_t(p * double(v.size())));
        std::nth_element(v.begin(), v.begin() + qsizetype(k), v.end());
        return v[k];
    }
};

Atrasos Medir(int segundos)
{
    constexpr int kTickMs = 5;
    Atrasos a;
    QElapsedTimer relogio;
    QTimer sonda;
    sonda.setTimerType(Qt::PreciseTimer);
    sonda.setInterval(kTickMs);
    qint64 anterior = -1;
    QObject::connect(&sonda, &QTimer::timeout, [&] {
        const qint64 agora = relogio.nsecsElapsed();
        if (anterior >= 0)
            a.ms.push_back(std::max(0.0, double(agora - anterior) / 1e6 - kTickMs));
        anterior = agora;
    });
    relogio.start();
    sonda.start();
    QEventLoop loop;
    QTimer::singleShot(segundos * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return a;
}

void Imprimir(const char* fase, const Atrasos& a)
{
    std::printf("%-34s ticks %6zu  late p50 %6.2f ms  p99 %6.2f ms  p99.9 %6.2f ms  max %7.2f ms\n",
        fase, a.ms.size(), a.Percentil(0.5), a.Percentil(0.99), a.Percentil(0.999), a.Maximo());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int segundos = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const int porSegundo = argc > 2 ? std::max(1, atoi(argv[2])) : 100;

    ContextoInstalado contexto;
    contexto->tamanhoTela = [] { return QSize(1366, 768); };
    contexto->respostaCaixa = [](const Boxes::Event&) -> std::optional<Boxes::Answer> {
        return RespostaDaCaixa(Resposta::Ok);
    };
    OrigemSimulada origem;
    origem.ChamadaNovaACadaPedido(100, QStringLiteral("CLIENTE"));
    CadastroPainel cadastro;
    cadastro.iLojaPadrao = 1;
    cadastro.iPNL_CODIGO = 1;
    cadastro.recursos.bSemOperador = true;
    Painel painel(origem, cadastro);
    painel.janela.show();
    TimerDaConsulta(painel.controle)->start();

    ServidorStatus servidor(SaudePainel());
    QString erro;
    if (!servidor.Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }, &erro)) {
        std::fprintf(stderr, "endpoint: %s\n", qPrintable(erro));
        return 1;
    }
    const quint16 porta = servidor.Porta();

    Imprimir("quiet", Medir(segundos));

    std::atomic<bool> fim { false };
    std::atomic<int> respondidos { 0 };
    std::atomic<qint64> usTotal { 0 };
    std::thread cliente([&] {
        const auto passo = std::chrono::microseconds(1000000 / porSegundo);
        auto proximo = std::chrono::steady_clock::now();
        while (!fim) {
            QElapsedTimer t;
            t.start();
            QTcpSocket s;
            s.connectToHost(QStringLiteral("127.0.0.1"), porta);
            if (s.waitForConnected(2000)) {
                s.write("GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
                QByteArray dados;
                while (s.waitForReadyRead(2000)) {
                    dados += s.readAll();
                    if (dados.contains("vornpainel_tempo_ativo_seconds"))
                        break;
                }
                if (dados.startsWith("HTTP/1.1 200")) {
                    ++respondidos;
                    usTotal += t.nsecsElapsed() / 1000;
                }
            }
            proximo += passo;
            std::this_thread::sleep_until(proximo);
        }
    });
    const Atrasos comCarga = Medir(segundos);
    fim = true;
    cliente.join();
    char fase[64];
    std::snprintf(fase, sizeof fase, "%d GET /metrics per second", porSegundo);
    Imprimir(fase, comCarga);
    const int n = respondidos;
    std::printf("answered %d requests in %d s (%.1f per second), %.2f ms each on average\n", n,
        segundos, double(n) / segundos, n ? double(usTotal) / n / 1000.0 : 0.0);
    return 0;
}
