// A panel started before its database server: the retry schedule and the waiting
// display.
#include "app/EsperaServidor.h"
#include "common/Contexto.h"
#include "common/Environment.h"
#include "common/Exceptions.h"
#include "common/Registro.h"
#include "common/Saude.h"
#include "database/IBX.h"
#include "dialogs/untAguardandoServidor.h"
#include "dialogs/untConfirmar.h"
#include "support/CaixasGravadas.h"
#include "support/InicioAguardado.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <ibase.h>
#include <iberror.h>
#include <optional>

namespace
{

// Shared by both tests that really wait. The text holds a CRLF on purpose: the log check compares
// against its simplified() form, where the line break becomes one space and the entry stays on one
// line.
const EIBInterBaseError kRede(
    QStringLiteral("Unable to complete network request to host \"db\".\r\n"
                   "Failed to establish a connection"),
    -902, isc_network_error);

} // namespace

// Tests overwrite fields of ContextoAtual(), such as the screen size and the box answer, without
// restoring them themselves. The ContextoInstalado held here is what bounds those changes, and
// cleanup() renews it.
class TestEsperaServidor : public QObject
{
    Q_OBJECT
    // Whatever a test changes in the context goes back when it ends.
    std::optional<ContextoInstalado> m_contexto { std::in_place };
private slots:
    // Qt Test calls this after each test function and after each data row, also when a check
    // failed and the test returned early.
    void cleanup();
    void agenda_data();
    void agenda();
    void telaDeEspera_data();
    void telaDeEspera();
    void motivoNaTela_data();
    void motivoNaTela();
    void gestoDeSaida_data();
    void gestoDeSaida();
    void aguardaFalhaPassageira();
    void levantaSemEsperar_data();
    void levantaSemEsperar();
    void gestoEncerraEspera();
};

void TestEsperaServidor::cleanup()
{
    // emplace() destroys the held ContextoInstalado first and then builds a new one, so the next
    // row starts from a fresh one.
    m_contexto.emplace();
    // Only aguardaFalhaPassageira opens a log. Closing it here rather than there covers a failed
    // check, which leaves the test before its last line.
    FecharArquivoRegistro();
}

// tentativa counts failed tries from 1, and segundos is the pause that follows that failure. Row 0
// fixes what happens below the range: the same 2 s as for 1.
void TestEsperaServidor::agenda_data()
{
    QTest::addColumn<int>("tentativa");
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QString>("contagem");
    QTest::newRow("after the first failure") << 1 << 2 << "Nova tentativa em 2 s";
    QTest::newRow("second") << 2 << 3 << "Nova tentativa em 3 s";
    QTest::newRow("fourth") << 4 << 8 << "Nova tentativa em 8 s";
    QTest::newRow("fifth reaches the cap") << 5 << 10 << "Nova tentativa em 10 s";
    QTest::newRow("an hour of tries stays at the cap") << 360 << 10 << "Nova tentativa em 10 s";
    QTest::newRow("out of range counts as the first") << 0 << 2 << "Nova tentativa em 2 s";
}

void TestEsperaServidor::agenda()
{
    QFETCH(int, tentativa);
    QFETCH(int, segundos);
    QFETCH(QString, contagem);
    QCOMPARE(SegundosAteNovaTentativa(tentativa), segundos);
    // Together with the comparison above, this holds the returned pause to the cap for each row,
    // so lowering the constant without changing the table fails here.
    QVERIFY(segundos <= kMaxEsperaSegundos);
    QCOMPARE(TextoContagem(segundos), contagem);
    // Zero is not shown as a countdown: it switches to the text for a try in progress.
    QCOMPARE(TextoContagem(0), QString::fromUtf8("Tentando conectar…"));
}

void TestEsperaServidor::telaDeEspera_data()
{
    QTest::addColumn<QSize>("tela");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("3840x2160") << QSize(3840, 2160);
}

// What customers see: a short title, large and on one line; below, one small line for
// a technician with the server and the reason, never the database's path.
void TestEsperaServidor::telaDeEspera()
{
    QFETCH(QSize, tela);
    // Stands in for the real screen, so the geometry expected below is the same on any machine.
    // The size is captured by value.
    ContextoAtual().tamanhoTela = [tela] { return tela; };
    TfrmAguardandoServidor w;
    // "Zabrel" occurs only in the second argument, so finding it in a shown text further down
    // means that part of the path leaked.
    w.Preparar(QStringLiteral("dbserver"), QStringLiteral("dbserver:C:\\Zabrel\\Zabrel.fdb"));
    // The countdown is set before the reason, yet the expected line has the reason first: the
    // order on screen does not follow the order of these calls.
    w.MostrarContagem(TextoContagem(5));
    w.MostrarMotivo(MotivoNaTela(isc_network_error));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.geometry(), QRect(QPoint(0, 0), tela));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.Textos(),
        (QStringList { QString::fromUtf8("Painel iniciando – aguarde"),
            QString::fromUtf8("Servidor dbserver · ") + MotivoNaTela(isc_network_error)
                + QString::fromUtf8(" · Nova tentativa em 5 s") }));
    for (const QString& t : w.Textos())
        QVERIFY2(!t.contains(QLatin1String("Zabrel")), qPrintable(t));
    const auto rotulos = w.findChildren<QLabel*>();
    // With exactly two labels, the loop below covers every QLabel in the window, and a third one
    // cannot slip in unnoticed.
    QCOMPARE(rotulos.size(), 2);
    for (QLabel* l : rotulos) {
        QVERIFY2(w.rect().contains(l->geometry()), qPrintable(l->objectName()));
        // One line each, whole: no wrap, nothing cut.
        QVERIFY(!l->wordWrap() && !l->text().contains(QLatin1Char('\n')));
        // Measures the full text in the label's own font against the room inside the label. A
        // label that clips its text would still return it whole from text(), so comparing strings
        // alone would not notice.
        QVERIFY2(QFontMetrics(l->font()).horizontalAdvance(l->text()) <= l->contentsRect().width(),
            qPrintable(l->objectName()));
    }
    auto* titulo = w.findChild<QLabel*>(QStringLiteral("lblTitulo"));
    auto* tecnico = w.findChild<QLabel*>(QStringLiteral("lblTecnico"));
    // Integer division: 768 / 14 gives at least 54 pixels, 2160 / 14 at least 154.
    QVERIFY(titulo->font().pixelSize() >= tela.height() / 14); // read from across the room
    // With a title of 54 pixels the technical line may have at most 18.
    QVERIFY(tecnico->font().pixelSize() * 3 <= titulo->font().pixelSize()); // small
    QVERIFY(tecnico->y() > titulo->geometry().bottom());
    // A reason too long for the line is cut short, not wrapped.
    w.MostrarMotivo(QString(400, QLatin1Char('x')));
    // The countdown set earlier stood at the end of this line, so with an overlong reason it is
    // the part that gives way to the ellipsis.
    QVERIFY(w.Textos().at(1).endsWith(QChar(0x2026)));
    QVERIFY(QFontMetrics(tecnico->font()).horizontalAdvance(tecnico->text())
        <= tecnico->contentsRect().width());
}

void TestEsperaServidor::motivoNaTela_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<bool>("frase"); // a sentence of its own, not just the code
    // The casts match the int column: QTest checks the type of each value streamed into a row.
    QTest::newRow("network") << int(isc_network_error) << true;
    QTest::newRow("wrong user or password") << int(isc_login) << true;
    QTest::newRow("server cannot open the file") << int(isc_io_error) << true;
    QTest::newRow("not a database file") << int(isc_bad_db_format) << true;
    // motivoNaTela() spells this number out in its expected text, so the two change together.
    QTest::newRow("anything else: the code") << 335544569 << false;
}

void TestEsperaServidor::motivoNaTela()
{
    QFETCH(int, codigo);
    QFETCH(bool, frase);
    const QString m = MotivoNaTela(codigo);
    QVERIFY(!m.isEmpty());
    // Checks both directions at once: a code with its own sentence must not show its number, any
    // other must.
    QCOMPARE(m.contains(QString::number(codigo)), !frase);
    if (!frase)
        QCOMPARE(m, QStringLiteral("Erro 335544569 do banco de dados"));
}

void TestEsperaServidor::gestoDeSaida_data()
{
    QTest::addColumn<QList<QPoint>>("cliques");
    QTest::addColumn<int>("pedidos");
    // These points fit a width of 1366 only, which is why gestoDeSaida() fixes the screen size.
    // dir is x = 1300; the row just outside uses x = 1353, 13 pixels from the right edge.
    const QPoint esq(57, 51), dir(1366 - 14 - 52, 51), meio(683, 400);
    QTest::newRow("left then right") << QList<QPoint> { esq, dir } << 1;
    QTest::newRow("right alone") << QList<QPoint> { dir } << 0;
    QTest::newRow("right then left") << QList<QPoint> { dir, esq } << 0;
    QTest::newRow("a click elsewhere keeps it armed") << QList<QPoint> { esq, meio, dir } << 1;
    // The first click on the right uses up the arming, so the second one there asks for nothing.
    QTest::newRow("one request per arming") << QList<QPoint> { esq, dir, dir } << 1;
    QTest::newRow("just outside the right area")
        << QList<QPoint> { esq, QPoint(1366 - 13, 51) } << 0;
}

void TestEsperaServidor::gestoDeSaida()
{
    QFETCH(QList<QPoint>, cliques);
    QFETCH(int, pedidos);
    ContextoAtual().tamanhoTela = [] { return QSize(1366, 768); };
    TfrmAguardandoServidor w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The spy has to exist before the first click, since it records only what is emitted after it
    // is attached.
    QSignalSpy spy(&w, &TfrmAguardandoServidor::SaidaPedida);
    // Through the window, as the X server delivers them: a label under the pointer
    // passes the click on.
    for (const QPoint& p : cliques)
        QTest::mouseClick(&w, Qt::LeftButton, {}, p);
    // Compared without waiting, so the signal must be emitted while the click is being handled.
    QCOMPARE(spy.count(), pedidos);
}

// Two failed tries, then the server is there: the waiting display shows between the
// tries with what it waits for, the tries follow the schedule, and it goes away.
void TestEsperaServidor::aguardaFalhaPassageira()
{
    ContextoAtual().tamanhoTela = [] { return QSize(1366, 768); };
    QTemporaryDir dir;
    const QString registro = dir.filePath(QStringLiteral("r.log"));
    AbrirArquivoRegistro(registro);
    int tentativas = 0;
    QList<qint64> momentos;
    QStringList textosNaSegunda;
    // Starts as a state the test does not expect, so the comparison fails if the second try never
    // took its snapshot.
    EstadoPainel estadoNaSegunda = EstadoPainel::Exibindo;
    QElapsedTimer relogio;
    relogio.start();
    AbrirAguardando(
        [&] {
            momentos << relogio.elapsed();
            // The snapshot is taken inside the try because the display is on its way out once
            // AbrirAguardando() returns.
            if (++tentativas == 2 && TelaAguardandoVisivel()) {
                textosNaSegunda = TelaAguardandoVisivel()->Textos();
                estadoNaSegunda = SaudePainel().Foto().estado;
            }
            // The third call returns normally, and that ends the wait.
            if (tentativas < 3)
                throw kRede;
        },
        QStringLiteral("db"), QStringLiteral("db:/srv/Zabrel.fdb"), true);
    QCOMPARE(tentativas, 3);
    // The status endpoint tells the wait apart, and its end.
    QCOMPARE(estadoNaSegunda, EstadoPainel::AguardandoServidor);
    QCOMPARE(SaudePainel().Foto().estado, EstadoPainel::Iniciando);
    // On screen the reason in Portuguese; the client's own text only in the log.
    QCOMPARE(textosNaSegunda,
        (QStringList { QString::fromUtf8("Painel iniciando – aguarde"),
            QString::fromUtf8("Servidor db · ") + MotivoNaTela(isc_network_error)
                + QString::fromUtf8(" · Tentando conectar…") }));
    // 2 s after the first failure, 3 s after the second.
    QVERIFY2(momentos[1] - momentos[0] >= 2000 && momentos[1] - momentos[0] < 3500,
        qPrintable(QString::number(momentos[1] - momentos[0])));
    // The lower bound is the schedule itself; the upper one leaves 1.5 s for a slow machine.
    QVERIFY2(momentos[2] - momentos[1] >= 3000 && momentos[2] - momentos[1] < 4500,
        qPrintable(QString::number(momentos[2] - momentos[1])));
    // Polled, because the display need not be gone at the moment the call returns.
    QTRY_VERIFY(TelaAguardandoVisivel() == nullptr);
    const QStringList linhas = TestEnv::LinhasDoRegistro(registro);
    // Two failures but one waiting line: the log gets an entry for the start of the wait and one
    // for its end, not one per try.
    QCOMPARE(linhas.size(), 2);
    QCOMPARE(linhas[0],
        QStringLiteral("Aguardando o servidor do banco de dados db:/srv/Zabrel.fdb: ")
            + kRede.Message().simplified());
    // 5 s is the sum of the two pauses, 2 + 3.
    QCOMPARE(linhas[1], QStringLiteral("Banco de dados aberto após 5 s de espera"));
}

void TestEsperaServidor::levantaSemEsperar_data()
{
    QTest::addColumn<bool>("semOperador");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    // The same code with semOperador true is waited out in aguardaFalhaPassageira().
    QTest::newRow("with an operator the network error is raised")
        << false << int(isc_network_error) << QStringLiteral("falhou");
    QTest::newRow("a refused login needs a person")
        << true << int(isc_login) << QStringLiteral("falhou");
    QTest::newRow("a database file that does not exist is a wrong name")
        << true << int(isc_io_error)
        << QStringLiteral("I/O error during \"open\" operation for file \"/srv/Zabrel.fdb\"\r\n"
                          "Error while trying to open file\r\nNo such file or directory");
}

void TestEsperaServidor::levantaSemEsperar()
{
    QFETCH(bool, semOperador);
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    int tentativas = 0;
    try {
        AbrirAguardando(
            [&] {
                ++tentativas;
                // The SQL code is -902 in every row, as in kRede, so it cannot be what tells these
                // errors from one worth waiting for.
                throw EIBInterBaseError(mensagem, -902, codigo);
            },
            QStringLiteral("db"), QStringLiteral("db:/srv/Zabrel.fdb"), semOperador);
        QFAIL("nothing was raised");
    } catch (const EIBInterBaseError& e) {
        QCOMPARE(e.IBErrorCode(), codigo);
    }
    // One try and no display left: the error went straight to the caller.
    QCOMPARE(tentativas, 1);
    QVERIFY(TelaAguardandoVisivel() == nullptr);
}

// Staff close the waiting display with the panel's gesture and confirm: the start
// ends in order (EHalt), without one more try.
void TestEsperaServidor::gestoEncerraEspera()
{
    ContextoAtual().tamanhoTela = [] { return QSize(1366, 768); };
    QList<Boxes::Event> caixas;
    // Answers the confirmation in place of a person and records it, so the test can check what was
    // asked.
    ContextoAtual().respostaCaixa
        = [&caixas](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        caixas << e;
        return RespostaDaCaixa(Resposta::Confirmar);
    };
    int tentativas = 0;
    // Must be set before AbrirAguardando(), which blocks; the timer fires from the event loop
    // running during the wait. 500 ms falls well within the first pause of 2 s.
    QTimer::singleShot(500, [] {
        TfrmAguardandoServidor* t = TelaAguardandoVisivel();
        // Returns from the lambda only. The failure is recorded, but the wait outside goes on.
        QVERIFY(t);
        // The same left and right points as in gestoDeSaida_data().
        QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(57, 51));
        QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(1366 - 14 - 52, 51));
    });
    bool parou = false;
    try {
        AbrirAguardando(
            [&] {
                ++tentativas;
                // Every try fails, so the call can end only by an exception, and parou tells
                // whether it was EHalt.
                throw kRede;
            },
            QStringLiteral("db"), QStringLiteral("db:/srv/Zabrel.fdb"), true);
    } catch (const EHalt&) {
        parou = true;
    }
    QVERIFY(parou);
    QCOMPARE(tentativas, 1);
    QCOMPARE(caixas.size(), 1);
    QCOMPARE(caixas.first().kind, Boxes::Kind::Confirmar);
    QCOMPARE(caixas.first().text, QStringLiteral("Deseja fechar o painel de senha?"));
    // Nobody may be there to answer: left alone, it closes as "Cancelar".
    QCOMPARE(caixas.first().segundosLimite, kSegundosConfirmacaoSemOperador);
    QTRY_VERIFY(TelaAguardandoVisivel() == nullptr);
}

// Provides the QApplication that the windows and timers need. The moc file is included because the
// Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TestEsperaServidor)
#include "tst_esperaservidor.moc"
