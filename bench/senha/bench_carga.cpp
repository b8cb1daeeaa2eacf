// Many panels against one local server: N simulated panels, each with its own
// attachment and read-only read-committed transaction, poll their own store and panel
// once a second with the panel's exact poll text while a writer records calls. Per N:
// p50/p99 poll latency, missed seconds (a poll not finished within its second) and the
// server process's CPU share (and this process's own), first with only the ascending key of SENHA,
// then with the descending index. Loopback only; every run is bounded by --segundos.
//
//   bench_carga [--paineis 1,10,50,100,200] [--historico 100000] [--segundos 20]
//               [--sem-a] (skip the runs without the index)
#include "bench/senha/BenchBanco.h"
#include "support/FbFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{

using Relogio = std::chrono::steady_clock;

constexpr int kPaineisPorLoja = 10;
constexpr double kLenta = 50.0; // ms: the goal for the slowest polls

double CpuProprioSegundos()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> f = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13)
        return -1;
    return (f[11].toDouble() + f[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
}

struct Painel {
    int32_t loja;
    int16_t painel;
};

Painel PainelDe(int i)
{
    return { i / kPaineisPorLoja + 1, int16_t(i % kPaineisPorLoja + 1) };
}

struct Resultado {
    int paineis = 0;
    double p50 = 0, p99 = 0, max = 0;
    int64_t consultas = 0;
    int64_t perdidos = 0;
    int64_t chamadas = 0;
    double cpuServidor = 0; // percent of one core
    double cpuCarga = 0; // this process: the simulated panels and the writer
    std::vector<int> lentasPorSegundo; // polls over kLenta that started in each second
    int erros = 0;
};

Resultado Rodar(const FbFixture& fb, int n, int segundos, int64_t historico)
{
    Resultado r;
    r.paineis = n;
    std::mutex trava;
    std::vector<double> latencias;
    std::vector<int> lentas(size_t(segundos) + 1, 0);
    std::atomic<int64_t> perdidos { 0 };
    std::atomic<int> erros { 0 };
    std::atomic<bool> parar { false };
    std::atomic<int> prontos { 0 };

    // All panels attach first; then the clock starts and each polls on its own phase
    // in the second, as real panels started at different moments do.
    std::atomic<bool> largada { false };
    Relogio::time_point inicio {}, fim {};
    auto esperarLargada = [&] {
        while (!largada)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            try {
                const Painel p = PainelDe(i);
                Bench::Poller poller(fb.databaseName(), fb.params(), p.loja, p.painel);
                ++prontos;
                esperarLargada();
                std::vector<double> minhas;
                std::vector<int> minhasLentas; // second of each slow poll
                auto proxima
                    = inicio + std::chrono::milliseconds(QRandomGenerator::global()->bounded(1000));
                while (proxima < fim) {
                    std::this_thread::sleep_until(proxima);
                    const auto t0 = Relogio::now();
                    poller.Consultar();
                    const auto t1 = Relogio::now();
                    minhas.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    if (minhas.back() > kLenta)
                        minhasLentas.push_back(int(
                            std::chrono::duration_cast<std::chrono::seconds>(t0 - inicio).count()));
                    // This second is lost when its poll ends after it; so is every later
                    // second that is over before the poll ends.
                    if (t1 > proxima + std::chrono::seconds(1))
                        ++perdidos;
                    proxima += std::chrono::seconds(1);
                    while (proxima + std::chrono::seconds(1) <= t1 && proxima < fim) {
                        ++perdidos;
                        proxima += std::chrono::seconds(1);
                    }
                }
                std::lock_guard g(trava);
                latencias.insert(latencias.end(), minhas.begin(), minhas.end());
                for (int k : minhasLentas)
                    ++lentas[size_t(std::clamp(k, 0, segundos))];
            } catch (const std::exception&) {
                ++erros;
                if (!largada)
                    ++prontos;
            }
        });
    }
    while (prontos < n)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    inicio = Relogio::now() + std::chrono::milliseconds(200);
    fim = inicio + std::chrono::seconds(segundos);
    largada = true;
    // The writer: one call every 100 ms on a random panel of the run.
    std::atomic<int64_t> chamadas { 0 };
    std::thread escritor([&] {
        try {
            TIBDatabase db;
            db.DatabaseName = fb.databaseName();
            db.Params = fb.params();
            TIBTransaction tr;
            tr.setDefaultDatabase(&db);
            db.Open();
            esperarLargada();
            // Sequence numbers go on from run to run so that no call repeats a key.
            static int64_t seq = 0;
            seq = std::max(seq, historico + 1);
            auto proxima = inicio;
            while (!parar && proxima < fim) {
                std::this_thread::sleep_until(proxima);
                const Painel p = PainelDe(int(QRandomGenerator::global()->bounded(n)));
                tr.StartTransaction();
                TIBQuery q;
                q.setDatabase(&db);
                q.setTransaction(&tr);
                q.SQL = QStringLiteral("INSERT INTO SENHA VALUES (%1, %2, %3, '%4', 'CARGA')")
                            .arg(p.loja)
                            .arg(p.painel)
                            .arg(seq)
                            .arg(seq % 1000);
                ++seq;
                q.ExecSQL();
                tr.Commit();
                ++chamadas;
                proxima += std::chrono::milliseconds(100);
            }
            db.Close();
        } catch (const std::exception&) {
            ++erros;
        }
    });

    std::this_thread::sleep_until(inicio);
    const double cpu0 = Bench::CpuServidorSegundos();
    const double proprio0 = CpuProprioSegundos();
    const auto t0 = Relogio::now();
    std::this_thread::sleep_until(fim);
    const double cpu1 = Bench::CpuServidorSegundos();
    const double proprio1 = CpuProprioSegundos();
    const double decorrido = std::chrono::duration<double>(Relogio::now() - t0).count();
    parar = true;
    for (auto& t : threads)
        t.join();
    escritor.join();

    r.p50 = Bench::Percentil(latencias, 50);
    r.p99 = Bench::Percentil(latencias, 99);
    r.max = Bench::Percentil(latencias, 100);
    r.consultas = int64_t(latencias.size());
    r.perdidos = perdidos;
    r.chamadas = chamadas;
    r.erros = erros;
    r.cpuServidor = cpu0 >= 0 && cpu1 >= 0 ? 100.0 * (cpu1 - cpu0) / decorrido : -1;
    r.cpuCarga = proprio0 >= 0 && proprio1 >= 0 ? 100.0 * (proprio1 - proprio0) / decorrido : -1;
    r.lentasPorSegundo = lentas;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    QList<int> ns { 1, 10, 50, 100, 200 };
    int64_t historico = 100000;
    int segundos = 20;
    bool semA = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString v = i + 1 < args.size() ? args[i + 1] : QString();
        if (args[i] == QLatin1String("--paineis")) {
            ns.clear();
            for (const QString& s : v.split(','))
                ns << s.toInt();
            ++i;
        } else if (args[i] == QLatin1String("--historico")) {
            historico = v.toLongLong();
            ++i;
        } else if (args[i] == QLatin1String("--segundos")) {
            segundos = v.toInt();
            ++i;
        } else if (args[i] == QLatin1String("--sem-a")) {
            semA = true;
        } else {
            out << "uso: bench_carga [--paineis 1,10,50] [--historico N] [--segundos S] "
                   "[--sem-a]\n";
            return 2;
        }
    }
    int maiorN = 0;
    for (int n : ns)
        maiorN = std::max(maiorN, n);
    if (maiorN < 1 || maiorN > 1000 || historico < 10 || segundos < 2 || segundos > 600) {
        out << "bench_carga: 1..1000 panels, history >= 10, 2..600 seconds\n";
        return 2;
    }

    QElapsedTimer relogio;
    relogio.start();
    FbFixture fb({ Bench::SqlTabelaSenha() });
    if (!fb.ok()) {
        out << "fixture: " << fb.error() << "\n";
        return 1;
    }
    for (int i = 0; i < maiorN; ++i) {
        const Painel p = PainelDe(i);
        fb.exec(Bench::SqlPreencher(p.loja, p.painel, 1, historico + 1));
    }
    out << QStringLiteral("setup: %1 panels x %2 calls in %3 s\n")
               .arg(maiorN)
               .arg(historico)
               .arg(relogio.elapsed() / 1000.0, 0, 'f', 1);
    out.flush();

    std::vector<std::pair<char, Resultado>> resultados;
    auto rodarTodos = [&](char variante) {
        for (int n : ns) {
            const Resultado r = Rodar(fb, n, segundos, historico);
            resultados.emplace_back(variante, r);
            out << QStringLiteral("(%1) N=%2: p50 %3 ms, p99 %4 ms, max %5 ms, polls %6, missed "
                                  "seconds %7, calls written %8, server CPU %9 %, load CPU "
                                  "%10 %, errors %11\n")
                       .arg(QChar(variante))
                       .arg(n)
                       .arg(r.p50, 0, 'f', 2)
                       .arg(r.p99, 0, 'f', 2)
                       .arg(r.max, 0, 'f', 1)
                       .arg(r.consultas)
                       .arg(r.perdidos)
                       .arg(r.chamadas)
                       .arg(r.cpuServidor, 0, 'f', 1)
                       .arg(r.cpuCarga, 0, 'f', 1)
                       .arg(r.erros);
            // Where the slow tail lies: a start-up burst, or spread over the run.
            QStringList lentas;
            for (size_t k = 0; k < r.lentasPorSegundo.size(); ++k)
                if (r.lentasPorSegundo[k] > 0)
                    lentas << QStringLiteral("%1:%2").arg(k).arg(r.lentasPorSegundo[k]);
            if (!lentas.isEmpty())
                out << QStringLiteral("    polls over %1 ms by second of the run: %2\n")
                           .arg(kLenta)
                           .arg(lentas.join(QLatin1Char(' ')));
            out.flush();
        }
    };
    if (!semA)
        rodarTodos('a');
    relogio.restart();
    fb.exec(Bench::SqlCriarIndiceDescendente());
    out << QStringLiteral("descending index built in %1 s\n")
               .arg(relogio.elapsed() / 1000.0, 0, 'f', 1);
    rodarTodos('b');

    out << "\n| index | panels | p50 ms | p99 ms | max ms | polls | missed seconds / panel-seconds "
           "| server CPU (% of one core) |\n|---|---|---|---|---|---|---|---|\n";
    int falhas = 0;
    for (const auto& [v, r] : resultados) {
        out << "| " << (v == 'a' ? "key only" : "descending") << " | " << r.paineis << " | "
            << QString::number(r.p50, 'f', 2) << " | " << QString::number(r.p99, 'f', 2) << " | "
            << QString::number(r.max, 'f', 1) << " | " << r.consultas << " | " << r.perdidos
            << " / " << int64_t(r.paineis) * segundos << " | "
            << QString::number(r.cpuServidor, 'f', 1) << " |\n";
        falhas += r.erros;
    }
    out << QStringLiteral(
        "(%1 s per run, %2 calls of history per panel, one writer at 10 calls/s)\n")
               .arg(segundos)
               .arg(historico);
    return falhas == 0 ? 0 : 1;
}
