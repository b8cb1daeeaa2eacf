/*
 * Runs the text helpers, folder creation, error reporting, environment lookups and message boxes
 * against fixed expectations. Table tests come in pairs: the function ending in _data fills rows,
 * and its partner runs once for each row. The state they share is the context behind
 * ContextoAtual(), where tests plant lambdas that answer boxes, name the executable or fix the
 * clock. A fresh context is installed after each run, so no lambda outlives the locals it
 * captured. Boxes are mostly answered by such a lambda; the last test lets real ones appear and
 * clicks them from a timer.
 */
#include "common/Contexto.h"
#include "common/Environment.h"
#include "common/Exceptions.h"
#include "common/untFuncoes.h"
#include "gui/Boxes.h"
#include "gui/ErrorReport.h"
#include "support/CaixasGravadas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>
#include <stdexcept>
#include <vector>

class TestFuncoes : public QObject
{
    Q_OBJECT
    // Whatever a test changes in the context goes back when it ends.
    std::optional<ContextoInstalado> m_contexto { std::in_place };
private slots:
    void cleanup();
    void right_data();
    void right();
    void empty_data();
    void empty();
    void strZero_data();
    void strZero();
    void quebrasDeLinha_data();
    void quebrasDeLinha();
    void addFullStop_data();
    void addFullStop();
    void verificarCriarDirCreatesOneLevel_data();
    void verificarCriarDirCreatesOneLevel();
    void verificarCriarDirFailure();
    void handleException();
    void haltIsNotAnError();
    void applicationTitle_data();
    void applicationTitle();
    void exeDirKeepsClosingSeparator();
    void clockOverride();
    void realBoxesShowIconTitleAndText_data();
    void realBoxesShowIconTitleAndText();
};

// Qt Test calls this after each test function and after each data row, also when a check failed.
void TestFuncoes::cleanup()
{
    // emplace destroys the installed context before building the next one, so hooks holding
    // references to a finished test's locals are dropped here.
    m_contexto.emplace();
}

void TestFuncoes::right_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("last one") << "C:\\PDV\\" << 1 << "\\";
    // The expected tail is 11 characters: nine letters and a separator on each side.
    QTest::newRow("last eleven") << "C:\\X\\ZABRELWIN\\" << 11 << "\\ZABRELWIN\\";
    QTest::newRow("shorter than count") << "abc" << 11 << "abc";
    QTest::newRow("exact") << "abc" << 3 << "abc";
    QTest::newRow("empty") << "" << 1 << "";
    QTest::newRow("zero") << "abc" << 0 << "";
    // QString::right gives the whole string for a negative count, so Right cannot simply forward
    // to it; here -2 must yield nothing.
    QTest::newRow("negative") << "abc" << -2 << "";
}

void TestFuncoes::right()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(Right(text, count), expected);
}

void TestFuncoes::empty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "   " << true;
    // The \x01 is not white space to Qt, so trimming alone would leave it behind; control
    // characters count as blank here.
    QTest::newRow("controls and blanks") << " \t\r\n\x01 " << true;
    QTest::newRow("letter") << "  a  " << false;
    QTest::newRow("dot") << "." << false;
    // Qt does class U+00A0 as a space, so a test based on trimmed() would wrongly call this text
    // empty.
    QTest::newRow("no-break space is text") << QString(QChar(0xA0)) << false;
}

void TestFuncoes::empty()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(Empty(text), expected);
}

void TestFuncoes::strZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3") << "3" << 3 << "003";
    QTest::newRow("42") << "42" << 3 << "042";
    QTest::newRow("123") << "123" << 3 << "123";
    // The size is a minimum width: longer text passes through whole, and digits are never dropped.
    QTest::newRow("1234 not cut") << "1234" << 3 << "1234";
    // Padding works on characters, not on the number: "-5" already fills two of the three places,
    // so one zero goes in front of the sign.
    QTest::newRow("minus counts") << "-5" << 3 << "0-5";
    QTest::newRow("empty") << "" << 2 << "00";
    QTest::newRow("size zero") << "7" << 0 << "7";
}

void TestFuncoes::strZero()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(QString, expected);
    QCOMPARE(StrZero(text, size), expected);
}

void TestFuncoes::quebrasDeLinha_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("CR") << "TERMINAL \rou"
                        << "TERMINAL \nou";
    QTest::newRow("LF") << "a\nb"
                        << "a\nb";
    // The pair has to be taken as a unit. Turning each CR into LF by itself would make "a\n\nb",
    // one break too many.
    QTest::newRow("CR LF is one break") << "a\r\nb"
                                        << "a\nb";
    QTest::newRow("LF CR is two") << "a\n\rb"
                                  << "a\n\nb";
    QTest::newRow("CR CR is two") << "a\r\rb"
                                  << "a\n\nb";
    // The first and last CR each become one LF and the CR LF in the middle becomes one as well, so
    // four breaks go in and four come out.
    QTest::newRow("mixed and at the ends") << "\ra\r\nb\nc\r"
                                           << "\na\nb\nc\n";
    QTest::newRow("none") << "Fim."
                          << "Fim.";
}

void TestFuncoes::quebrasDeLinha()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(QuebrasDeLinha(text), expected);
}

// The rule these rows pin is a comparison of the last character with the stop (0x2E): a stop is
// added when that character sorts after it. A digit (0x35) gets one; a comma (0x2C), a blank
// (0x20) and a line feed (0x0A) do not.
void TestFuncoes::addFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter") << "Falhou"
                            << "Falhou.";
    QTest::newRow("folder") << "diretório: \rC:\\PDVZabrel"
                            << "diretório: \rC:\\PDVZabrel.";
    QTest::newRow("already a stop") << "Fim."
                                    << "Fim.";
    QTest::newRow("digit sorts after") << "Erro 5"
                                       << "Erro 5.";
    QTest::newRow("blank sorts before") << "Erro "
                                        << "Erro ";
    QTest::newRow("comma sorts before") << "a,"
                                        << "a,";
    // The slash is 0x2F, the very next code after the stop, so it marks the boundary of the rule.
    QTest::newRow("slash sorts after") << "C:/"
                                       << "C:/.";
    QTest::newRow("line feed sorts before") << "x\n"
                                            << "x\n";
    QTest::newRow("empty") << ""
                           << "";
}

void TestFuncoes::addFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(AddFullStop(message), expected);
}

void TestFuncoes::verificarCriarDirCreatesOneLevel_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("no separator") << "";
    QTest::newRow("backslash") << "\\";
    QTest::newRow("slash") << "/";
}

void TestFuncoes::verificarCriarDirCreatesOneLevel()
{
    QFETCH(QString, suffix);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path() + "/PDVZabrel";
    QVERIFY(VerificarCriarDir(dir + suffix));
    QVERIFY(QFileInfo(dir).isDir());
    // the trailing separator is dropped, not taken as part of the name
    QVERIFY(!QFileInfo::exists(dir + "\\"));
    // an existing folder is fine and stays as it is
    QFile marker(dir + "/marker");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    // The second call meets a folder that already exists and must succeed without emptying it; the
    // marker file proves that.
    QVERIFY(VerificarCriarDir(dir + suffix));
    QVERIFY(QFileInfo::exists(dir + "/marker"));
}

void TestFuncoes::verificarCriarDirFailure()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // only one level is created: a missing parent makes it fail
    const QString nested = tmp.path() + "/falta/PDVZabrel";
    try {
        // The separator is passed in but must not show in the message, which quotes the path as it
        // was before the backslash was added.
        VerificarCriarDir(nested + "\\");
        QFAIL("no error raised");
    } catch (const EInOutError& e) {
        QCOMPARE(e.Message(),
            QString::fromUtf8("Não foi possível criar o seguinte diretório: \r") + nested);
    }
    // The failed call must not leave the missing parent behind as a half-done result.
    QVERIFY(!QFileInfo::exists(tmp.path() + "/falta"));

    // a file in the way is not a folder
    const QString file = tmp.path() + "/arquivo";
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY_THROWS_EXCEPTION(EInOutError, VerificarCriarDir(file));
}

void TestFuncoes::handleException()
{
    std::vector<Boxes::Event> seen;
    // Answering Ok from the hook keeps a modal box from opening and blocking the test, while each
    // event is kept for the checks below.
    ContextoAtual().respostaCaixa = ([&](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        seen.push_back(e);
        return RespostaDaCaixa(Resposta::Ok);
    });
    ContextoAtual().caminhoExecutavel
        = ([] { return QStringLiteral("/opt/ZabrelWin/VornPainelSenha.exe"); });

    HandleException(
        std::make_exception_ptr(EInOutError(QStringLiteral("diretório: \rC:\\PDVZabrel"))));
    // The bytes C3 A3 are "ã" in UTF-8, so this checks that what() is decoded as UTF-8.
    HandleException(std::make_exception_ptr(std::runtime_error("falha padr\xc3\xa3o")));
    // A thrown int carries no message, which leads to the generic "Erro desconhecido." text.
    HandleException(std::make_exception_ptr(42));
    HandleException(std::make_exception_ptr(EConvertError(QStringLiteral("Já terminou."))));
    HandleException(nullptr); // nothing to report

    // Five calls, four boxes: the null pointer is the one that reports nothing.
    QCOMPARE(seen.size(), size_t(4));
    for (const Boxes::Event& e : seen) {
        QCOMPARE(e.kind, Boxes::Kind::Error);
        QCOMPARE(e.title, QStringLiteral("Vornpainelsenha"));
    }
    // The event still holds the raw CR. Line breaks are made uniform for the box's own text, not
    // for the event given to the hook.
    QCOMPARE(seen[0].text, QString::fromUtf8("diretório: \rC:\\PDVZabrel."));
    QCOMPARE(seen[1].text, QString::fromUtf8("falha padrão."));
    QCOMPARE(seen[2].text, QStringLiteral("Erro desconhecido."));
    QCOMPARE(seen[3].text, QString::fromUtf8("Já terminou."));
}

void TestFuncoes::haltIsNotAnError()
{
    int boxes = 0;
    ContextoAtual().respostaCaixa = ([&](const Boxes::Event&) -> std::optional<Boxes::Answer> {
        ++boxes;
        return RespostaDaCaixa(Resposta::Ok);
    });
    // EHalt has to leave HandleException again so that it can reach whoever ends the program;
    // swallowing it or showing a box would both be wrong.
    QVERIFY_THROWS_EXCEPTION(EHalt, HandleException(std::make_exception_ptr(EHalt {})));
    QCOMPARE(boxes, 0);
}

void TestFuncoes::applicationTitle_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("title");
    QTest::newRow("windows exe") << "C:\\ZabrelWin\\VornPainelSenha.exe"
                                 << "Vornpainelsenha";
    QTest::newRow("posix") << "/opt/zabrelwin/VornPainelSenha"
                           << "Vornpainelsenha";
    // The name is cut at the first dot, not the last: "Painel.v2.exe" gives "Painel", not
    // "Painel.v2".
    QTest::newRow("first dot") << "/x/Painel.v2.exe"
                               << "Painel";
    QTest::newRow("upper") << "/x/VORN.EXE"
                           << "Vorn";
    // The first letter is kept as it is and the others are lowered, so "vORN" becomes "vorn" and
    // is not capitalised.
    QTest::newRow("first kept lower") << "/x/vORN"
                                      << "vorn";
}

void TestFuncoes::applicationTitle()
{
    QFETCH(QString, exe);
    QFETCH(QString, title);
    ContextoAtual().caminhoExecutavel = ([exe] { return exe; });
    QCOMPARE(Env::applicationTitle(), title);
}

void TestFuncoes::exeDirKeepsClosingSeparator()
{
    ContextoAtual().caminhoExecutavel
        = ([] { return QStringLiteral("/opt/ZabrelWin/VornPainelSenha"); });
    QCOMPARE(Env::exeDir(), QDir::toNativeSeparators("/opt/ZabrelWin/"));
    // An empty hook means the real value is used again, here the path Qt reports for the running
    // test.
    ContextoAtual().caminhoExecutavel = nullptr;
    QCOMPARE(Env::exeFilePath(), QCoreApplication::applicationFilePath());
    QVERIFY(Env::exeDir().endsWith(QDir::separator()));
}

void TestFuncoes::clockOverride()
{
    const QDateTime fixed(QDate(2025, 12, 9), QTime(12, 0, 0, 250));
    ContextoAtual().agora = ([fixed] { return fixed; });
    QCOMPARE(Env::now(), fixed);
    ContextoAtual().agora = nullptr;
    // The real clock moves between the two readings, so they are compared with a minute's
    // tolerance instead of for equality.
    QVERIFY(qAbs(Env::now().msecsTo(QDateTime::currentDateTime())) < 60000);
}

void TestFuncoes::realBoxesShowIconTitleAndText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("drawn"); // the box's text: every line break as LF
    QTest::newRow("warning") << int(Boxes::Kind::Warning) << int(QMessageBox::Warning)
                             << "Arquivo Inexistente: \n/x/Zabrel.Ini"
                             << "Arquivo Inexistente: \n/x/Zabrel.Ini";
    QTest::newRow("plain") << int(Boxes::Kind::Plain) << int(QMessageBox::NoIcon)
                           << "Erro: 335544344\rfalhou"
                           << "Erro: 335544344\nfalhou";
    QTest::newRow("plain, CR LF") << int(Boxes::Kind::Plain) << int(QMessageBox::NoIcon)
                                  << "Erro: 335544344\r\nfalhou"
                                  << "Erro: 335544344\nfalhou";
    // The call for this row passes "Falha" without a stop, so the one in the drawn text comes from
    // Boxes::Error.
    QTest::newRow("error adds stop")
        << int(Boxes::Kind::Error) << int(QMessageBox::Critical) << "Falha."
        << "Falha.";
}

void TestFuncoes::realBoxesShowIconTitleAndText()
{
    QFETCH(int, kind);
    QFETCH(int, icon);
    QFETCH(QString, shown);
    QFETCH(QString, drawn);
    ContextoAtual().caminhoExecutavel
        = ([] { return QStringLiteral("/opt/ZabrelWin/VornPainelSenha.exe"); });
    // an interceptor that declines lets the real box show
    int asked = 0;
    ContextoAtual().respostaCaixa = ([&](const Boxes::Event&) -> std::optional<Boxes::Answer> {
        ++asked;
        return std::nullopt;
    });

    QString title, text;
    int seenIcon = -1;
    int buttons = 0;
    QTimer closer;
    closer.setInterval(10);
    // The box calls below return only once their box is closed, so the closing has to come from a
    // timer running inside the box's own event loop. Ticks that find no modal message box do
    // nothing, and the next one tries again 10 ms later.
    connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        seenIcon = int(box->icon());
        buttons = box->buttons().size();
        // Everything is read before the click, because the box may be gone once it has been
        // accepted.
        box->button(QMessageBox::Ok)->click();
    });
    closer.start();

    switch (Boxes::Kind(kind)) {
    case Boxes::Kind::Warning:
        Boxes::Warning(shown);
        break;
    case Boxes::Kind::Plain:
        Boxes::Plain(shown);
        break;
    default:
        Boxes::Error(QStringLiteral("Falha"));
        break;
    }
    closer.stop();
    // One question for one box: the hook is consulted first, and its empty answer leads to the
    // real dialog.
    QCOMPARE(asked, 1);
    QCOMPARE(title, QStringLiteral("Vornpainelsenha"));
    QCOMPARE(text, drawn);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(buttons, 1);
}

QTEST_MAIN(TestFuncoes)
#include "tst_funcoes.moc"
