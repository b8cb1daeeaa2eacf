// The poll's cost against the size of one panel's call history, with only the
// ascending primary key of SENHA and with the descending index added: the bare poll
// (prepare, execute, fetch, free) and the panel's tick, per history size. Prints a
// table and writes consulta.dat and consulta.png (gnuplot) into --saida.
//
//   bench_consulta [--max 1000000] [--saida DIR]
#include "bench/senha/BenchBanco.h"
#include "bench/senha/TickPainel.h"
#include "support/FbFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <functional>
#include <tuple>

namespace
{

constexpr int32_t kLoja = 7;
constexpr int16_t kPainel = 3;
constexpr int kVizinhos = 25000; // rows of each neighbour panel

struct Medida {
    double mediana = 0;
    int vezes = 0;
};

// Runs the bare poll and the tick alternately, so that both meet the same load on a
// shared machine: at least 7 pairs and until 3 s have passed (at most 500 pairs),
// after two warm-up pairs. Medians in ms.
std::pair<Medida, Medida> Medir(
    const std::function<void()>& consulta, const std::function<void()>& tick)
{
    // These calls go untimed, so the one-off costs of a first run, such as filling caches, stay
    // out of the medians.
    for (int i = 0; i < 2; ++i) {
        consulta();
        tick();
    }
    std::vector<double> c, t;
    QElapsedTimer total;
    total.start();
    // Times one call with its own clock and stores fractional milliseconds: 1,500,000 ns become
    // 1.5.
    auto cronometrar = [](const std::function<void()>& f, std::vector<double>& v) {
        QElapsedTimer r;
        r.start();
        f();
        v.push_back(double(r.nsecsElapsed()) / 1e6);
    };
    // A pair that takes 1 s still runs 7 times, past the 3 s mark; one of 2 ms stops at 500, after
    // about 1 s. Both vectors grow together, so testing c is enough.
    while (c.size() < 7 || (total.elapsed() < 3000 && c.size() < 500)) {
        cronometrar(consulta, c);
        cronometrar(tick, t);
    }
    return { { Bench::Percentil(c, 50), int(c.size()) },
        { Bench::Percentil(t, 50), int(t.size()) } };
}

// Results for one history size: the A fields are taken with the primary key alone, the B fields
// once the descending index has been added.
struct Linha {
    int64_t historico = 0;
    Medida consultaA, tickA, consultaB, tickB;
    QString planoA, planoB;
};

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, because the platform plugin is chosen there. A
    // value set by the caller is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);

    int64_t max = 1000000;
    QString saida = QDir::currentPath();
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--max"))
            max = args[i + 1].toLongLong();
        else if (args[i] == QLatin1String("--saida"))
            saida = args[i + 1];
    }
    // toLongLong gives 0 for text that is not a number, so that is refused here too. The bound
    // also guarantees one pass of the size loop, on which front() and back() of linhas rely later.
    if (max < 1000) {
        out << "uso: bench_consulta [--max N (>= 1000)] [--saida PASTA]\n";
        return 2;
    }
    QDir().mkpath(saida);

    QElapsedTimer relogio;
    relogio.start();
    FbFixture fb({ Bench::SqlTabelaSenha() });
    if (!fb.ok()) {
        out << "fixture: " << fb.error() << "\n";
        return 1;
    }
    // Neighbours on both sides of the panel in key order: other stores, other panels.
    for (auto [loja, painel] : { std::pair<int, int> { kLoja - 1, kPainel }, { kLoja + 1, kPainel },
             { kLoja, kPainel - 1 }, { kLoja, kPainel + 1 } })
        fb.exec(Bench::SqlPreencher(loja, painel, 1, kVizinhos + 1));
    out << "neighbours: " << 4 * kVizinhos << " rows in " << relogio.elapsed() << " ms\n";
    out.flush();

    std::vector<Linha> linhas;
    // Last row number already filled for the panel. The history grows in place: the first pass
    // adds 1 to 1000, the second only 1001 to 10000, so each pass builds on the one before.
    int64_t feito = 0;
    for (int64_t tamanho = 1000; tamanho <= max; tamanho *= 10) {
        relogio.restart();
        fb.exec(Bench::SqlPreencher(kLoja, kPainel, feito + 1, tamanho + 1));
        feito = tamanho;
        Linha l;
        l.historico = tamanho;
        const qint64 preencher = relogio.elapsed();
        {
            // The scope destroys this poller and tick before the index is created; the measurement
            // with the index then starts with new objects.
            Bench::Poller p(fb.databaseName(), fb.params(), kLoja, kPainel);
            Bench::TickPainel tick(fb.databaseName(), fb.params(), kLoja, kPainel);
            l.planoA = p.Plano();
            std::tie(l.consultaA, l.tickA) = Medir([&] { p.Consultar(); }, [&] { tick.Tick(); });
        }
        relogio.restart();
        fb.exec(Bench::SqlCriarIndiceDescendente());
        const qint64 indexar = relogio.elapsed();
        {
            Bench::Poller p(fb.databaseName(), fb.params(), kLoja, kPainel);
            Bench::TickPainel tick(fb.databaseName(), fb.params(), kLoja, kPainel);
            l.planoB = p.Plano();
            std::tie(l.consultaB, l.tickB) = Medir([&] { p.Consultar(); }, [&] { tick.Tick(); });
            // Stops the run if the tick shows something other than the newest call. The number
            // expected is tamanho modulo 1000, so the sizes 1000, 10000 and so on all expect "0".
            if (tick.Senha1() != QString::number(tamanho % 1000)) {
                out << "the tick shows " << tick.Senha1() << ", not the newest call\n";
                return 1;
            }
        }
        // Firebird can refuse to drop an index that another attachment still uses, so the others
        // are cut first. The drop restores the key-only state that the next size is first measured
        // in.
        fb.cutOtherAttachments();
        fb.exec(Bench::SqlRemoverIndiceDescendente());
        out << QStringLiteral("history %1: filled in %2 ms, index built in %3 ms\n")
                   .arg(tamanho)
                   .arg(preencher)
                   .arg(indexar);
        out << "  plan (a): " << l.planoA << "\n  plan (b): " << l.planoB << "\n";
        out.flush();
        linhas.push_back(l);
    }

    auto ms = [](const Medida& m) { return QString::number(m.mediana, 'f', 3); };
    out << "\n| calls of the panel | poll (a) key only, ms | tick (a), ms | poll (b) with "
           "descending index, ms | tick (b), ms | tick/poll (b) |\n|---|---|---|---|---|---|\n";
    for (const Linha& l : linhas)
        out << "| " << l.historico << " | " << ms(l.consultaA) << " | " << ms(l.tickA) << " | "
            << ms(l.consultaB) << " | " << ms(l.tickB) << " | "
            << QString::number(l.tickB.mediana / l.consultaB.mediana, 'f', 2) << " |\n";
    const Linha& menor = linhas.front();
    const Linha& maior = linhas.back();
    // Ratio of the two medians: 0.30 ms over 0.20 ms prints 1.50. With --max under 10000 both rows
    // are the same one. The goal is only printed and does not affect the exit code.
    out << QStringLiteral("\nwith the index, poll at %1 rows / poll at %2 rows: %3 (goal <= 2)\n")
               .arg(maior.historico)
               .arg(menor.historico)
               .arg(maior.consultaB.mediana / menor.consultaB.mediana, 0, 'f', 2);
    out.flush();

    QFile dat(saida + QStringLiteral("/consulta.dat"));
    if (!dat.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream d(&dat);
    // Column order matters: the plot script below takes columns 2 and 3, the two polls, while the
    // ticks in 4 and 5 are not plotted.
    d << "# history poll_a_ms poll_b_ms tick_a_ms tick_b_ms\n";
    for (const Linha& l : linhas)
        d << l.historico << ' ' << l.consultaA.mediana << ' ' << l.consultaB.mediana << ' '
          << l.tickA.mediana << ' ' << l.tickB.mediana << '\n';
    // Closing makes the text stream flush into the file, so gnuplot finds complete data.
    dat.close();

    const QString script = QStringLiteral(
        "set terminal pngcairo size 900,560 font 'DejaVu Sans,11'\n"
        "set output '%1/consulta.png'\n"
        "set title 'Poll of the panel against its call history'\n"
        "set logscale xy\n"
        "set xlabel 'calls of the panel in SENHA'\n"
        "set ylabel 'one poll (median), ms'\n"
        "set grid\n"
        "set key top left\n"
        "set format x '%.0s%c'\n"
        "set xrange [500:2000000]\n"
        "plot '%1/consulta.dat' using 1:2 with linespoints lw 2 title '(a) ascending primary key "
        "only', "
        "'%1/consulta.dat' using 1:3 with linespoints lw 2 title '(b) plus descending index'\n")
                               .arg(saida);
    QProcess gp;
    gp.start(QStringLiteral("gnuplot"), {});
    // A missing gnuplot still exits with 0, since the table and consulta.dat are already written.
    if (!gp.waitForStarted(5000)) {
        out << "gnuplot not found: no plot written\n";
        return 0;
    }
    gp.write(script.toUtf8());
    // Started without arguments, gnuplot reads its script from standard input; closing the channel
    // marks the end, so that it finishes.
    gp.closeWriteChannel();
    gp.waitForFinished(30000);
    out << "plot: " << saida << "/consulta.png\n";
    return gp.exitCode() == 0 ? 0 : 1;
}
