// The start-up sequence in process, up to the database connection: launch folder,
// shared settings, panel settings and the configuration dialog, the lock.
#include "StartupHarness.h"
#include "app/RegrasInicio.h"
#include "app/untMD.h"
#include "common/Exceptions.h"
#include "support/DiskFaults.h"
#include "support/InicioAguardado.h"
#include "support/MDComTrabalhador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <memory>

namespace
{

// How a start-up attempt ended: Halt when EHalt came out of IniciarModulo, Error when an Exception
// did, Completed when it returned normally. The tests here expect one of the first two: a dialog
// closed unsaved or a refusal message ends in Halt, while a bad value, a folder that cannot be
// made or a failed connection ends in Error with its text.
enum class Outcome { Halt, Error, Completed };

struct Run {
    Outcome outcome = Outcome::Completed;
    QString error;
};

// Runs the sequence on a module the caller owns and turns its exceptions into a value that can be
// compared. The module outlives the call, so a test can still read its fields, and the lock it may
// hold, after a failure. Exceptions of other types are not caught here and reach the test itself.
Run runSequence(TMD& md)
{
    Run r;
    try {
        IniciarModulo(md);
    } catch (const EHalt&) {
        r.outcome = Outcome::Halt;
    } catch (const Exception& e) {
        r.outcome = Outcome::Error;
        r.error = e.Message();
    }
    return r;
}

// A server that refuses connections at once, so that the sequence stops at step 8.
const QByteArray kUnreachableIni = "[Configuracoes]\r\nLojaPadrao=1\r\nServidor=127.0.0.1/1\r\n"
                                   "PathDB=/nenhum\r\n";

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestRegrasInicio : public QObject
{
    Q_OBJECT
private slots:
    void launchFolder_data();
    void launchFolder();
    void missingSharedSettings();
    void storeNumber_data();
    void storeNumber();
    void panelSettings_data();
    void panelSettings();
    void panelFolderCannotBeCreated();
    void dialogSavedGoesOn();
    void lockRefused();
    void lockFolderFaults_data();
    void lockFolderFaults();
};

// Upper and lower case do not matter in the folder name, but the last folder of the path must be
// ZabrelWin itself, so ZabrelWin/bin is refused. The DEBBUG argument lifts the check only when
// written in capitals and given first.
void TestRegrasInicio::launchFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("refused");
    QTest::newRow("ZabrelWin") << "ZabrelWin" << QStringList {} << false;
    QTest::newRow("zabrelwin") << "zabrelwin" << QStringList {} << false;
    QTest::newRow("ZabrelWin2") << "ZabrelWin2" << QStringList {} << true;
    QTest::newRow("below ZabrelWin") << "ZabrelWin/bin" << QStringList {} << true;
    QTest::newRow("ZabrelWin2 DEBBUG") << "ZabrelWin2" << QStringList { "DEBBUG" } << false;
    QTest::newRow("ZabrelWin2 debbug") << "ZabrelWin2" << QStringList { "debbug" } << true;
    QTest::newRow("DEBBUG second") << "ZabrelWin2" << QStringList { "x", "DEBBUG" } << true;
}

void TestRegrasInicio::launchFolder()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, args);
    QFETCH(bool, refused);
    StartupHarness h(folder, args);
    h.writeZabrelIni("[Configuracoes]\r\nLojaPadrao=1\r\n");
    MDComTrabalhador m;
    TMD& md = *m.md;
    const Run r = runSequence(md);
    // Both kinds of row end in Halt, so the outcome alone cannot tell a refused folder from a
    // dialog closed unsaved; the events and the dialog count below do that.
    QCOMPARE(r.outcome, Outcome::Halt);

    const auto mensagens = h.eventsOf(Boxes::Kind::Mensagem);
    if (refused) {
        QCOMPARE(h.events.size(), 1);
        QCOMPARE(mensagens.size(), 1);
        QCOMPARE(mensagens[0].title, QString::fromUtf8("ATENÇÃO"));
        QCOMPARE(mensagens[0].text,
            QString::fromUtf8("Painel de Senha somente pode ser iniciado a partir da pasta "
                              "ZabrelWin do servidor do sistema Zabrel."));
        QCOMPARE(mensagens[0].expandido, false);
        // Nothing after the check ran: no panel folder, no dialog.
        QVERIFY(!QFileInfo::exists(h.panelDir()));
        QCOMPARE(h.dialog.times, 0);
    } else {
        // Passed the check: the missing panel file opened the dialog, closed unsaved.
        QVERIFY(mensagens.isEmpty());
        QCOMPARE(h.dialog.times, 1);
    }
}

// A missing shared file does not stop the start-up: it gives three warnings with the same text,
// leaves the store number at 1 and goes on as far as the dialog.
void TestRegrasInicio::missingSharedSettings()
{
    StartupHarness h;
    MDComTrabalhador m;
    TMD& md = *m.md;
    const Run r = runSequence(md);
    QCOMPARE(r.outcome, Outcome::Halt); // the dialog, closed unsaved
    const auto warnings = h.eventsOf(Boxes::Kind::Warning);
    QCOMPARE(warnings.size(), 3);
    for (const Boxes::Event& w : warnings)
        QCOMPARE(w.text, QStringLiteral("Arquivo Inexistente: \n") + h.zabrelIni());
    QCOMPARE(h.events.size(), 3);
    QCOMPARE(md.iLojaPadrao, 1);
    QCOMPARE(h.dialog.times, 1);
}

// Accepted values may be hexadecimal with a dollar sign ($0A is 10) or stand in quotes. The last
// row is one above 2147483647, the largest 32-bit signed integer, and is refused rather than
// wrapped. A key that is present but empty is also an error; it does not fall back to 1.
void TestRegrasInicio::storeNumber_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("loja"); // when accepted
    QTest::addColumn<QString>("error"); // when refused
    QTest::newRow("$0A") << QByteArray("$0A") << 10 << QString();
    QTest::newRow("quoted 7") << QByteArray("\"7\"") << 7 << QString();
    QTest::newRow("empty") << QByteArray("") << 0 << "'' is not a valid integer value";
    QTest::newRow("letters") << QByteArray("loja") << 0 << "'loja' is not a valid integer value";
    QTest::newRow("too large") << QByteArray("2147483648") << 0
                               << "'2147483648' is not a valid integer value";
}

void TestRegrasInicio::storeNumber()
{
    QFETCH(QByteArray, value);
    QFETCH(int, loja);
    QFETCH(QString, error);
    StartupHarness h;
    h.writeZabrelIni("[Configuracoes]\r\nLojaPadrao=" + value + "\r\n");
    MDComTrabalhador m;
    TMD& md = *m.md;
    const Run r = runSequence(md);
    // A refused number shows no box of its own: the error travels only in the exception.
    QVERIFY(h.events.isEmpty());
    if (error.isEmpty()) {
        QCOMPARE(r.outcome, Outcome::Halt);
        QCOMPARE(md.iLojaPadrao, loja);
        QCOMPARE(h.dialog.times, 1);
    } else {
        QCOMPARE(r.outcome, Outcome::Error);
        QCOMPARE(r.error, error);
        // Start-up stopped there.
        QCOMPARE(h.dialog.times, 0);
        // The store number is read before the panel folder is made, so a refusal leaves no folder
        // behind.
        QVERIFY(!QFileInfo::exists(h.panelDir()));
    }
}

// Numbers are cut to 16 bits with sign, and the dialog opens when either result is not above zero.
// A field that is not above zero is shown blank in the dialog, though the module keeps the number
// it read.
void TestRegrasInicio::panelSettings_data()
{
    QTest::addColumn<QByteArray>("ini"); // null: no file
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QString>("shownPainel");
    QTest::addColumn<QString>("shownTerminal");
    QTest::addColumn<int>("painel");
    QTest::addColumn<int>("terminal");
    QTest::newRow("no file") << QByteArray() << true << ""
                             << "" << 0 << 0;
    QTest::newRow("Painel 2, no Terminal")
        << QByteArray("[Configuracoes]\r\nPainel=2\r\n") << true << "2"
        << "" << 2 << 0;
    QTest::newRow("letters count as 0")
        << QByteArray("[Configuracoes]\r\nPainel=abc\r\nTerminal=4\r\n") << true << ""
        << "4" << 0 << 4;
    // 40000 - 65536 = -25536: not above zero, so the dialog opens with a blank Painel while
    // Terminal still shows 5.
    QTest::newRow("40000 is negative")
        << QByteArray("[Configuracoes]\r\nPainel=40000\r\nTerminal=5\r\n") << true << ""
        << "5" << -25536 << 5;
    QTest::newRow("Terminal 0") << QByteArray("[configuracoes]\r\npainel=3\r\nterminal=0\r\n")
                                << true << "3"
                                << "" << 3 << 0;
    // 70000 - 65536 = 4464, which is above zero, so the wrapped number is accepted without the
    // dialog.
    QTest::newRow("70000 is 4464")
        << QByteArray("[Configuracoes]\r\nPainel=70000\r\nTerminal=9\r\n") << false << ""
        << "" << 4464 << 9;
    // $10 is hexadecimal for 16; blanks around key and value are dropped, and so are the single
    // quotes around 12.
    QTest::newRow("hex and blanks")
        << QByteArray("[Configuracoes]\r\nPainel = $10 \r\nTerminal='12'\r\n") << false << ""
        << "" << 16 << 12;
}

void TestRegrasInicio::panelSettings()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, dialog);
    QFETCH(QString, shownPainel);
    QFETCH(QString, shownTerminal);
    QFETCH(int, painel);
    QFETCH(int, terminal);
    StartupHarness h;
    // Rows that need no dialog go on to the connection, which this address makes fail; that is why
    // they end in Error and not in Completed.
    h.writeZabrelIni(kUnreachableIni);
    // Only a null array means no file. An empty but non-null one would still write a file, so
    // isEmpty() would not do here.
    if (!ini.isNull())
        h.writePanelIni(ini);
    MDComTrabalhador m;
    // A reference to the owning pointer, not to the module, so that reset() below can end the
    // module in the middle of the test.
    auto& md = m.md;
    const Run r = runSequence(*md);
    QCOMPARE(md->iPNL_CODIGO, painel);
    QCOMPARE(md->iTerminal, terminal);
    if (dialog) {
        QCOMPARE(r.outcome, Outcome::Halt);
        QCOMPARE(h.dialog.times, 1);
        QCOMPARE(h.dialog.painel, shownPainel);
        QCOMPARE(h.dialog.terminal, shownTerminal);
        // The folder is there for the dialog to save into; nothing was written.
        QVERIFY(QFileInfo(h.panelDir()).isDir());
        QCOMPARE(QFileInfo::exists(h.panelIni()), !ini.isNull());
        QVERIFY(h.events.isEmpty());
        QVERIFY(!QFileInfo::exists(h.lockFile(terminal)));
    } else {
        // Accepted without the dialog; the lock is taken, then the connection fails.
        QCOMPARE(h.dialog.times, 0);
        QCOMPARE(r.outcome, Outcome::Error);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(QFileInfo::exists(h.lockFile(terminal)));
        // The lock lasts as long as the module, not as long as the sequence: the failed connection
        // left the file in place, and destroying the module removes it.
        md.reset();
        QVERIFY(!QFileInfo::exists(h.lockFile(terminal)));
    }
}

void TestRegrasInicio::panelFolderCannotBeCreated()
{
    StartupHarness h;
    h.writeZabrelIni("[Configuracoes]\r\nLojaPadrao=1\r\n");
    // The parent folder "falta" is never created, so making PDVZabrel inside it fails: the
    // sequence does not create missing parents.
    const QString folder = h.root() + QStringLiteral("/falta/PDVZabrel");
    // Must be set before the sequence runs, as it redirects the panel folder for this test.
    qputenv("PDVZABREL_DIR", folder.toUtf8());
    MDComTrabalhador m;
    TMD& md = *m.md;
    const Run r = runSequence(md);
    QCOMPARE(r.outcome, Outcome::Error);
    QCOMPARE(
        r.error, QString::fromUtf8("Não foi possível criar o seguinte diretório: \r") + folder);
    QCOMPARE(h.dialog.times, 0);
}

// No panel file is written, so the dialog opens, and the harness types these values and saves. The
// sequence then goes on with them in the same run, without asking again.
void TestRegrasInicio::dialogSavedGoesOn()
{
    StartupHarness h;
    h.writeZabrelIni(kUnreachableIni);
    h.typePainel = QStringLiteral("05");
    h.typeTerminal = QStringLiteral("7");
    MDComTrabalhador m;
    auto& md = m.md;
    const Run r = runSequence(*md);
    QCOMPARE(h.dialog.times, 1);
    QCOMPARE(md->iPNL_CODIGO, 5);
    QCOMPARE(md->iTerminal, 7);
    QCOMPARE(md->sSistema, QStringLiteral("VornPainelSenha"));
    // Went on to the lock and the connection.
    QCOMPARE(r.outcome, Outcome::Error);
    QVERIFY(QFileInfo::exists(h.lockFile(7)));
    QFile ini(h.panelIni());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray saved = ini.readAll();
    // The typed "05" is stored as the number 5, without its leading zero.
    QVERIFY2(saved.contains("Painel=5") && saved.contains("Terminal=7"), saved.constData());
    md.reset();
    QVERIFY(!QFileInfo::exists(h.lockFile(7)));
}

void TestRegrasInicio::lockRefused()
{
    StartupHarness h;
    h.writeZabrelIni(kUnreachableIni);
    h.writePanelIni("[Configuracoes]\r\nPainel=1\r\nTerminal=42\r\n");
    MDComTrabalhador primeiro;
    auto& first = primeiro.md;
    // The failed connection does not release the lock; it stays held while this module lives,
    // which the second module needs in order to be refused.
    QCOMPARE(runSequence(*first).outcome, Outcome::Error); // holds the lock
    QFile lock(h.lockFile(42));
    QVERIFY(lock.open(QIODevice::ReadOnly));
    const QByteArray content = lock.readAll();
    lock.close();
    QVERIFY(content.startsWith("VornPainelSenha 42 ATIVADO EM "));

    // Leaves only the second module's boxes to be counted.
    h.events.clear();
    MDComTrabalhador segundo;
    auto& second = segundo.md;
    QCOMPARE(runSequence(*second).outcome, Outcome::Halt);
    QCOMPARE(h.events.size(), 1);
    QCOMPARE(h.events[0].kind, Boxes::Kind::Mensagem);
    QCOMPARE(h.events[0].title, QString::fromUtf8("ATENÇÃO"));
    QCOMPARE(h.events[0].text, Inicio::MsgTerminalEmUso(42));
    QCOMPARE(h.events[0].expandido, false);
    // Ends the refused module while the first still holds the lock; its clean-up must not delete
    // or rewrite a file it does not own.
    second.reset();

    // The refused module's end leaves the holder's file as it was.
    QVERIFY(lock.open(QIODevice::ReadOnly));
    QCOMPARE(lock.readAll(), content);
    lock.close();
    first.reset();
    QVERIFY(!QFileInfo::exists(h.lockFile(42)));
}

// The lock folder refuses a new file, or takes it but not its line (full): the same
// message as a lock held elsewhere, and nothing is left in the folder.
void TestRegrasInicio::lockFolderFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("read-only (immutable, binds root too)") << "immutable";
    QTest::newRow("full (file size limit)") << "full";
}

void TestRegrasInicio::lockFolderFaults()
{
    QFETCH(QString, fault);
    StartupHarness h;
    h.writeZabrelIni(kUnreachableIni);
    h.writePanelIni("[Configuracoes]\r\nPainel=1\r\nTerminal=42\r\n");
    // Hidden and system entries are included so that a leftover temporary file would show up too.
    const auto listing = [&h] {
        return QDir(h.root()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    // Taken after both settings files are written, so any difference later comes from the
    // sequence.
    const QStringList before = listing();

    Run run;
    {
        // Both faults are declared before the module, so they are still in force when it is
        // destroyed, and they end with this block, before the results are checked.
        std::unique_ptr<DiskFaults::ImmutableFolder> immutable;
        std::unique_ptr<DiskFaults::FileSizeLimit> full;
        if (fault == "immutable") {
            immutable = std::make_unique<DiskFaults::ImmutableFolder>(h.root());
            if (!immutable->ok())
                QSKIP("this file system or process cannot make a folder immutable");
        } else {
            // With a limit of zero bytes a file can be created but nothing can be written to it.
            full = std::make_unique<DiskFaults::FileSizeLimit>(0);
            QVERIFY(full->ok());
        }
        MDComTrabalhador m;
        run = runSequence(*m.md);
        // Ends the module under the fault, so its clean-up is tested in the same conditions.
        m.md.reset();
    }
    QCOMPARE(run.outcome, Outcome::Halt);
    QCOMPARE(h.events.size(), 1);
    QCOMPARE(h.events[0].kind, Boxes::Kind::Mensagem);
    QCOMPARE(h.events[0].text, Inicio::MsgTerminalEmUso(42));
    QCOMPARE(listing(), before);
}

QTEST_MAIN(TestRegrasInicio)
#include "tst_startup_sequence.moc"
