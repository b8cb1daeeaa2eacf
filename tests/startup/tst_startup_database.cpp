// The panel registration load and the whole start-up sequence against the real
// database server.
#include "StartupHarness.h"
#include "app/ClienteBanco.h"
#include "app/RegrasInicio.h"
#include "app/untMD.h"
#include "common/Contexto.h"
#include "common/Exceptions.h"
#include "support/CaixasGravadas.h"
#include "support/FbFixture.h"
#include "support/InicioAguardado.h"
#include "support/MDComTrabalhador.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <unistd.h>

namespace
{

// The type of the flag column is a parameter because paddedFlagEnables needs a wider one, CHAR(3),
// to get padded values.
QStringList registrationDdl(const QString& ativoType)
{
    return { QStringLiteral(
        "CREATE TABLE CADPAINELSENHA (LOJ_CODIGO INTEGER, PNL_CODIGO INTEGER, "
        "PNL_IMAGEM VARCHAR(100), PNL_ALERTA VARCHAR(100), PNL_QTDEALERTA INTEGER, "
        "PNL_ATIVO %1, PNL_CORFONTETEXTO VARCHAR(30))")
                 .arg(ativoType) };
}

// Each row follows the column order of registrationDdl: store, panel, image, alert, alert count,
// flag, colour. Panel 1 exists in stores 1 and 2 with different values, so a load that ignored the
// store would be noticed. Panels 8 and 9 and store 3 must stay without rows, as the refusal cases
// rely on that.
const char* const kRows[] = {
    "1, 1, 'fundo.jpg', 'alerta.wav', 3, 'S', 'clRed'",
    "2, 1, 'loja2.jpg', 'loja2.wav', 5, 'S', '$FF0000'",
    "1, 2, 'f2.png', 'a2.wav', 2, 'N', 'clBlue'",
    "1, 3, 'f3.png', 'a3.wav', 1, 's', 'clYellow'",
    "1, 4, 'f4.png', 'a4.wav', 4, NULL, 'clLime'",
    "1, 5, 'f5.png', '', 0, 'S', '   '",
    "1, 6, NULL, NULL, NULL, 'S', NULL",
    "1, 7, 'f7.png', 'a7.wav', 1, 'S ', 'clyellow'",
};

// Values that no row of kRows holds, so a field the load left alone can be told from one it wrote.
struct Sentinel {
    QString imagem = QStringLiteral("antes.jpg");
    QString alerta = QStringLiteral("antes.wav");
    int qtde = 99;
    QString cor = QStringLiteral("clAqua");
};

// Has to run before the load, otherwise the comparison with a fresh Sentinel means nothing.
void preset(TMD& md)
{
    const Sentinel s;
    md.sPNL_IMAGEM = s.imagem;
    md.sPNL_ALERTA = s.alerta;
    md.iPNL_QTDEALERTA = s.qtde;
    md.sPNL_CORFONTETEXTO = s.cor;
}

// Loads the registration: true when it let the start go on, false on a refusal.
bool carregou(TMD& md)
{
    // Only EHalt counts as a refusal. Other exceptions pass through and fail the calling test.
    try {
        md.CarregarConfig();
        return true;
    } catch (const EHalt&) {
        return false;
    }
}

// The auxiliary transaction of the worker's connection is active.
bool auxAtiva(MDComTrabalhador& m)
{
    bool ativa = false;
    // The connection is looked at through the worker, and the lambda writes to a local variable.
    // This relies on NoTrabalhador returning only once the lambda has run.
    m.NoTrabalhador([&ativa](ConexaoBanco& c) { ativa = c.aux.InTransaction(); });
    return ativa;
}

} // namespace

// Covers two levels: the registration tests call CarregarConfig on a module already connected, and
// the whole-sequence tests go through IniciarModulo with settings files. They share the database
// in m_fb, and tests that need another schema build their own. Boxes are recorded in m_events for
// the first group and in the harness's own events for the second.
class TestStartupDatabase : public QObject
{
    Q_OBJECT
    // Whatever a test changes in the context goes back when it ends.
    std::optional<ContextoInstalado> m_contexto { std::in_place };
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void registration_data();
    void registration();
    void paddedFlagEnables();
    void queryFailureReadsAsUnregistered();
    void errorInTheBoxLeavesTheLoad();

    void wholeSequence_data();
    void wholeSequence();
    void wholeSequenceBadCredentials();

private:
    std::unique_ptr<FbFixture> m_fb;
    QList<Boxes::Event> m_events;
};

void TestStartupDatabase::initTestCase()
{
    m_fb = std::make_unique<FbFixture>(registrationDdl(QStringLiteral("CHAR(1)")));
    QVERIFY2(m_fb->ok(), qPrintable(m_fb->error()));
    for (const char* row : kRows)
        m_fb->exec(
            QStringLiteral("INSERT INTO CADPAINELSENHA VALUES (%1)").arg(QLatin1String(row)));
}

void TestStartupDatabase::cleanupTestCase()
{
    m_fb.reset();
}

void TestStartupDatabase::init()
{
    m_events.clear();
    // Records every box and answers Ok at once, so a refusal does not wait for a user. It is
    // installed before each test because cleanup replaces the context.
    ContextoAtual().respostaCaixa = ([this](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        m_events.append(e);
        return RespostaDaCaixa(Resposta::Ok);
    });
}

void TestStartupDatabase::cleanup()
{
    // emplace destroys the old ContextoInstalado before it builds the new one, so the next test
    // starts from a fresh context.
    m_contexto.emplace();
}

void TestStartupDatabase::registration_data()
{
    QTest::addColumn<int>("loja");
    QTest::addColumn<int>("painel");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("message"); // empty: none
    // Tells whether a row was found and its values kept. It differs from result: a disabled panel
    // is refused, yet its values are stored.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("imagem");
    QTest::addColumn<QString>("alerta");
    QTest::addColumn<int>("qtde");
    QTest::addColumn<QString>("cor");

    const QString desabilitado = QString::fromUtf8("Painel de Senha está desabilitado.");
    const QString naoCadastrado
        = QString::fromUtf8("Painel de Senha não esta cadastrado no sistema.");
    QTest::newRow("enabled") << 1 << 1 << true << "" << true << "fundo.jpg"
                             << "alerta.wav" << 3 << "clRed";
    QTest::newRow("other store") << 2 << 1 << true << "" << true << "loja2.jpg"
                                 << "loja2.wav" << 5 << "$FF0000";
    QTest::newRow("N") << 1 << 2 << false << desabilitado << true << "f2.png"
                       << "a2.wav" << 2 << "clBlue";
    // Only a capital S enables the panel; the comparison is case-sensitive.
    QTest::newRow("lower-case s") << 1 << 3 << false << desabilitado << true << "f3.png"
                                  << "a3.wav" << 1 << "clYellow";
    QTest::newRow("null flag") << 1 << 4 << false << desabilitado << true << "f4.png"
                               << "a4.wav" << 4 << "clLime";
    QTest::newRow("blank colour") << 1 << 5 << true << "" << true << "f5.png"
                                  << "" << 0 << "clWhite";
    // Null texts are read as empty and a null count as 0, while a null colour becomes clWhite,
    // just like a blank one.
    QTest::newRow("nulls") << 1 << 6 << true << "" << true << ""
                           << "" << 0 << "clWhite";
    // The last four columns are fillers here: with stored false the fields are compared with the
    // Sentinel instead.
    QTest::newRow("not registered") << 1 << 8 << false << naoCadastrado << false << ""
                                    << "" << 0 << "";
    QTest::newRow("no such store") << 3 << 1 << false << naoCadastrado << false << ""
                                   << "" << 0 << "";
}

void TestStartupDatabase::registration()
{
    QFETCH(int, loja);
    QFETCH(int, painel);
    QFETCH(bool, result);
    QFETCH(QString, message);
    QFETCH(bool, stored);
    QFETCH(QString, imagem);
    QFETCH(QString, alerta);
    QFETCH(int, qtde);
    QFETCH(QString, cor);

    MDComTrabalhador m;
    m.Conectar(*m_fb);
    TMD& md = *m.md;
    preset(md);
    md.iLojaPadrao = loja;
    // The field is 16 bits wide; the panel numbers of the table, 1 to 8, fit.
    md.iPNL_CODIGO = static_cast<int16_t>(painel);
    QCOMPARE(carregou(md), result);

    if (message.isEmpty()) {
        QVERIFY(m_events.isEmpty());
    } else {
        QCOMPARE(m_events.size(), 1);
        QCOMPARE(m_events[0].kind, Boxes::Kind::Mensagem);
        QCOMPARE(m_events[0].title, QString::fromUtf8("ATENÇÃO"));
        QCOMPARE(m_events[0].text, message);
        QCOMPARE(m_events[0].expandido, true);
    }
    // Holds the same values that preset wrote. For "not registered" the count must still be 99,
    // while "nulls" must have turned it into 0.
    const Sentinel before;
    QCOMPARE(md.sPNL_IMAGEM, stored ? imagem : before.imagem);
    QCOMPARE(md.sPNL_ALERTA, stored ? alerta : before.alerta);
    QCOMPARE(md.iPNL_QTDEALERTA, stored ? qtde : before.qtde);
    QCOMPARE(md.sPNL_CORFONTETEXTO, stored ? cor : before.cor);
    // The load runs in the auxiliary transaction.
    QVERIFY(auxAtiva(m));
}

void TestStartupDatabase::paddedFlagEnables()
{
    // In CHAR(3) the server pads with blanks: 'S' comes back as "S  " and ' S' as " S ".
    FbFixture fb(registrationDdl(QStringLiteral("CHAR(3)")));
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    fb.exec(QStringLiteral("INSERT INTO CADPAINELSENHA VALUES (1, 1, 'a', 'b', 1, 'S', 'clRed')"));
    fb.exec(QStringLiteral("INSERT INTO CADPAINELSENHA VALUES (1, 2, 'a', 'b', 1, ' S', 'clRed')"));
    MDComTrabalhador m;
    m.Conectar(fb);
    TMD& md = *m.md;
    md.iLojaPadrao = 1;
    md.iPNL_CODIGO = 1;
    QVERIFY(carregou(md)); // "S  " read without its trailing blanks
    QVERIFY(m_events.isEmpty());
    md.iPNL_CODIGO = 2;
    QVERIFY(!carregou(md)); // a leading blank is kept
    // The list was empty after the first load, so this one box belongs to the second.
    QCOMPARE(m_events.size(), 1);
}

void TestStartupDatabase::queryFailureReadsAsUnregistered()
{
    // The database is sound but has no CADPAINELSENHA, so the connection works and the query
    // fails.
    FbFixture fb({ QStringLiteral("CREATE TABLE OUTRA (X INTEGER)") });
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    MDComTrabalhador m;
    m.Conectar(fb);
    TMD& md = *m.md;
    md.iLojaPadrao = 1;
    md.iPNL_CODIGO = 1;
    QVERIFY(!carregou(md));
    // The order matters: first the error of the query, then the same message as for a panel
    // without a row.
    QCOMPARE(m_events.size(), 2);
    QCOMPARE(m_events[0].kind, Boxes::Kind::Plain);
    QVERIFY2(m_events[0].text.startsWith(QStringLiteral("Erro: ")), qPrintable(m_events[0].text));
    QCOMPARE(m_events[1].kind, Boxes::Kind::Mensagem);
    QCOMPARE(
        m_events[1].text, QString::fromUtf8("Painel de Senha não esta cadastrado no sistema."));
}

void TestStartupDatabase::errorInTheBoxLeavesTheLoad()
{
    // An error raised while the message is up leaves the load, with what it had read.
    ContextoAtual().respostaCaixa = ([](const Boxes::Event&) -> std::optional<Boxes::Answer> {
        throw Exception(QStringLiteral("falha na janela"));
    });
    MDComTrabalhador m;
    m.Conectar(*m_fb);
    TMD& md = *m.md;
    md.iLojaPadrao = 1;
    // Panel 2 has the flag 'N', so the load finds the row and then opens a box, where the handler
    // above throws.
    md.iPNL_CODIGO = 2;
    QVERIFY_THROWS_EXCEPTION(Exception, md.CarregarConfig());
    // The fields are filled before the box opens, so the image of the row is there although the
    // load ended in an exception.
    QCOMPARE(md.sPNL_IMAGEM, QStringLiteral("f2.png"));
}

void TestStartupDatabase::wholeSequence_data()
{
    // Added to the folder in PathDB. With "/" or without it, the database name must come out the
    // same.
    QTest::addColumn<QString>("pathSuffix");
    QTest::addColumn<int>("painel");
    QTest::addColumn<bool>("completes");
    QTest::newRow("registered, PathDB closed") << "/" << 1 << true;
    QTest::newRow("registered, PathDB open") << "" << 1 << true;
    QTest::newRow("disabled") << "/" << 2 << false;
    QTest::newRow("not registered") << "/" << 9 << false;
}

// A folder under the server's reach that holds the fixture as "Zabrel.fdb".
struct ZabrelFolder {
    // The folder and the fixture's file must be on one file system, since a hard link cannot cross
    // to another.
    QTemporaryDir dir { TestEnv::fbDir() + QStringLiteral("/startup-XXXXXX") };
    bool link(const FbFixture& fb)
    {
        // A second name for the same file, not a copy: the rows of the fixture are seen through
        // it, and removing the folder leaves the fixture's own file in place. link returns 0 on
        // success.
        return dir.isValid()
            && ::link(QFile::encodeName(fb.filePath()).constData(),
                   QFile::encodeName(dir.filePath(QStringLiteral("Zabrel.fdb"))).constData())
            == 0;
    }
};

void TestStartupDatabase::wholeSequence()
{
    QFETCH(QString, pathSuffix);
    QFETCH(int, painel);
    QFETCH(bool, completes);
    // Declared before the worker, so it is destroyed after it and the database file keeps its name
    // while the connection is open.
    ZabrelFolder folder;
    QVERIFY(folder.link(*m_fb));

    StartupHarness h;
    h.events.clear();
    h.writeZabrelIni(
        QStringLiteral("[Configuracoes]\r\nLojaPadrao=1\r\nServidor=%1\r\nPathDB=%2\r\n"
                       "[BancoDados]\r\nUsuario=%3\r\nSenha=%4\r\n")
            .arg(TestEnv::fbHost(), folder.dir.path() + pathSuffix, TestEnv::fbUser(),
                TestEnv::fbPassword())
            .toUtf8());
    h.writePanelIni(
        QStringLiteral("[Configuracoes]\r\nPainel=%1\r\nTerminal=3\r\n").arg(painel).toUtf8());

    MDComTrabalhador m;
    // A reference to the owning pointer, so the reset further down destroys the module inside m
    // while the worker lives on.
    auto& md = m.md;
    bool halted = false;
    try {
        IniciarModulo(*md);
    } catch (const EHalt&) {
        halted = true;
    }
    // A refusal reaches the caller as EHalt, so the start must halt exactly in the rows that do
    // not complete.
    QCOMPARE(halted, !completes);
    // The worker's connection, attached with the settings files' name and credentials.
    QString nome;
    QStringList params;
    bool conectado = false;
    m.NoTrabalhador([&](ConexaoBanco& c) {
        nome = c.db.DatabaseName;
        params = c.db.Params;
        conectado = c.db.Connected();
    });
    // Exactly one slash comes before Zabrel.fdb, whichever way PathDB was written.
    QCOMPARE(nome,
        TestEnv::fbHost() + QLatin1Char(':') + folder.dir.path() + QStringLiteral("/Zabrel.fdb"));
    QCOMPARE(params,
        QStringList({ QStringLiteral("user_name=") + TestEnv::fbUser(),
            QStringLiteral("password=") + TestEnv::fbPassword() }));
    // Holds for the refused rows too: the connection and the lock of terminal 3 come before the
    // registration is judged.
    QVERIFY(conectado);
    QVERIFY(QFileInfo::exists(h.lockFile(3)));
    if (completes) {
        QVERIFY(h.events.isEmpty());
        QCOMPARE(md->iLojaPadrao, 1);
        QCOMPARE(md->sPNL_IMAGEM, QStringLiteral("fundo.jpg"));
        QCOMPARE(md->iPNL_QTDEALERTA, 3);
    } else {
        QCOMPARE(h.events.size(), 1);
        QCOMPARE(h.events[0].kind, Boxes::Kind::Mensagem);
    }
    // The lock file was there just above and must go with the module, after a refusal as after a
    // complete start.
    md.reset();
    QVERIFY(!QFileInfo::exists(h.lockFile(3)));
}

void TestStartupDatabase::wholeSequenceBadCredentials()
{
    ZabrelFolder folder;
    QVERIFY(folder.link(*m_fb));
    StartupHarness h;
    // The process id makes the wrong password a distinctive text, such as errada-1234, that can be
    // searched for in the error message.
    const QString senha = QStringLiteral("errada-%1").arg(::getpid());
    h.writeZabrelIni(QStringLiteral("[Configuracoes]\r\nServidor=%1\r\nPathDB=%2\r\n"
                                    "[BancoDados]\r\nSenha=%3\r\n")
                         .arg(TestEnv::fbHost(), folder.dir.path(), senha)
                         .toUtf8());
    h.writePanelIni("[Configuracoes]\r\nPainel=1\r\nTerminal=4\r\n");
    MDComTrabalhador m;
    auto& md = m.md;
    QString error;
    try {
        IniciarModulo(*md);
    } catch (const Exception& e) {
        error = e.Message();
    }
    // The text stays empty when nothing is thrown, so this also proves that the start failed.
    QVERIFY(!error.isEmpty());
    QVERIFY2(!error.contains(senha), qPrintable(error));
    // The failed login reaches the caller as an exception only; IniciarModulo shows no box for it.
    QVERIFY(h.events.isEmpty());
    md.reset();
    QVERIFY(!QFileInfo::exists(h.lockFile(4)));
}

QTEST_MAIN(TestStartupDatabase)
#include "tst_startup_database.moc"
