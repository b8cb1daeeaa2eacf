// The start-up decisions that need no window and no database.
#include "app/RegrasInicio.h"
#include "common/Recursos.h"

#include <QTemporaryDir>
#include <QTest>

// Compares the results of the Inicio helpers and of CarregarConfigSQL with literal expected
// values. Qt Test pairs a slot with the one named the same plus _data: the data slot fills a
// table, and the test slot runs once per row and fetches the columns by name, so names and types
// must agree in both. lockMessage has no table and runs once. The tests share no fields, and only
// the credentials test writes a file, in a temporary folder that goes away with it.
class TestStartupRules : public QObject
{
    Q_OBJECT
private slots:
    void launchFolder_data();
    void launchFolder();
    void debbugSwitch_data();
    void debbugSwitch();
    void databaseName_data();
    void databaseName();
    void registrationQuery_data();
    void registrationQuery();
    void credentials_data();
    void credentials();
    void lockMessage();
    void settingsLogLine_data();
    void settingsLogLine();
};

// The last folder of the path must be ZabrelWin as a whole name, in upper or lower case, with the
// given separator on both sides. A longer name on either side fails, and so does a folder below
// it, because the match is tied to the end of the path.
void TestStartupRules::launchFolder_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QChar>("sep");
    QTest::addColumn<bool>("ok");
    QTest::newRow("ZabrelWin") << "/srv/ZabrelWin/" << QChar('/') << true;
    QTest::newRow("lower case") << "/srv/zabrelwin/" << QChar('/') << true;
    QTest::newRow("only the folder") << "/ZabrelWin/" << QChar('/') << true;
    QTest::newRow("ZabrelWin2") << "/srv/ZabrelWin2/" << QChar('/') << false;
    QTest::newRow("XZabrelWin") << "/srv/XZabrelWin/" << QChar('/') << false;
    QTest::newRow("below it") << "/srv/ZabrelWin/bin/" << QChar('/') << false;
    // /ZabrelW/ has 9 characters while /ZabrelWin/ has 11, so the check must also cope with a path
    // shorter than the text it looks for.
    QTest::newRow("shorter than 11") << "/ZabrelW/" << QChar('/') << false;
    // The separator is an argument, so Windows paths can be checked on any platform.
    QTest::newRow("Windows") << "C:\\Zabrel\\zabRELwin\\" << QChar('\\') << true;
    // The name is right, but the path is closed by a slash while a backslash is asked for.
    QTest::newRow("other separator") << "C:/Zabrel/ZabrelWin/" << QChar('\\') << false;
    // Only ASCII letters change case: a dotless capital I is not an I.
    QTest::newRow("non-ASCII letter")
        << QString::fromUtf8("/srv/zabrelwın/") << QChar('/') << false;
}

void TestStartupRules::launchFolder()
{
    QFETCH(QString, dir);
    QFETCH(QChar, sep);
    QFETCH(bool, ok);
    QCOMPARE(Inicio::PastaExecutavelValida(dir, sep), ok);
}

// Only the argument right after the program name counts, and it must equal DEBBUG exactly: case
// matters and blanks are not trimmed.
void TestStartupRules::debbugSwitch_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("skip");
    // A list with the program name alone has no index 1; the answer must be false, not an access
    // out of range.
    QTest::newRow("none") << QStringList { "prog" } << false;
    QTest::newRow("DEBBUG") << QStringList { "prog", "DEBBUG" } << true;
    QTest::newRow("DEBBUG and more") << QStringList { "prog", "DEBBUG", "x" } << true;
    QTest::newRow("lower case") << QStringList { "prog", "debbug" } << false;
    QTest::newRow("second argument") << QStringList { "prog", "x", "DEBBUG" } << false;
    QTest::newRow("with blank") << QStringList { "prog", "DEBBUG " } << false;
}

void TestStartupRules::debbugSwitch()
{
    QFETCH(QStringList, args);
    QFETCH(bool, skip);
    QCOMPARE(Inicio::IgnorarVerificacaoPasta(args), skip);
}

// The name is the server, a colon, the path, a separator if the path does not end in one, and
// Zabrel.fdb. The separator added is a slash when the path has slashes only, otherwise a
// backslash.
void TestStartupRules::databaseName_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("backslash, closed") << "srv"
                                       << "C:\\Zabrel\\"
                                       << "srv:C:\\Zabrel\\Zabrel.fdb";
    QTest::newRow("backslash, open") << "srv"
                                     << "C:\\Zabrel"
                                     << "srv:C:\\Zabrel\\Zabrel.fdb";
    QTest::newRow("slash, closed") << "127.0.0.1"
                                   << "/srv/db/"
                                   << "127.0.0.1:/srv/db/Zabrel.fdb";
    QTest::newRow("slash, open") << "127.0.0.1"
                                 << "/srv/db"
                                 << "127.0.0.1:/srv/db/Zabrel.fdb";
    // Empty parts are not refused: the colon and the separator still appear, and with no slash in
    // the path the separator is a backslash.
    QTest::newRow("empty") << ""
                           << ""
                           << ":\\Zabrel.fdb";
    // One backslash is enough to decide, although the last separator in C:\a/b is a slash.
    QTest::newRow("mixed gets backslash") << "s"
                                          << "C:\\a/b"
                                          << "s:C:\\a/b\\Zabrel.fdb";
    QTest::newRow("no separator") << "s"
                                  << "dados"
                                  << "s:dados\\Zabrel.fdb";
}

void TestStartupRules::databaseName()
{
    QFETCH(QString, server);
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(Inicio::NomeBancoDados(server, path), name);
}

// The rows hold only the WHERE part, which carries the two numbers; the fixed column list is in
// the test itself. Lines are split by a lone \r, and the comparison is byte for byte.
void TestStartupRules::registrationQuery_data()
{
    QTest::addColumn<int>("loja");
    QTest::addColumn<int>("painel");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("1, 3") << 1 << 3 << QByteArray("WHERE LOJ_CODIGO = 1\r  AND PNL_CODIGO = 3");
    // Written as a subtraction because 2147483648 does not fit an int: negating that literal would
    // give a wider type, and the column is declared as int.
    QTest::newRow("negative") << -2147483647 - 1 << -32768
                              << QByteArray(
                                     "WHERE LOJ_CODIGO = -2147483648\r  AND PNL_CODIGO = -32768");
    QTest::newRow("large") << 2147483647 << 32767
                           << QByteArray("WHERE LOJ_CODIGO = 2147483647\r  AND PNL_CODIGO = 32767");
}

void TestStartupRules::registrationQuery()
{
    QFETCH(int, loja);
    QFETCH(int, painel);
    QFETCH(QByteArray, tail);
    const QByteArray head = "SELECT PNL_IMAGEM \r"
                            "     , PNL_ALERTA \r"
                            "     , PNL_QTDEALERTA \r"
                            "     , PNL_ATIVO \r"
                            "     , PNL_CORFONTETEXTO \r"
                            "FROM CADPAINELSENHA \r";
    // The column is an int, so the value is narrowed here. The rows stay within -32768 to 32767,
    // which the cast keeps unchanged.
    QCOMPARE(CarregarConfigSQL(loja, static_cast<int16_t>(painel)).toLatin1(), head + tail);
}

// Defaults apply key by key: a missing file, section or key gives the default for that value,
// while a key that is present wins even when it is empty.
void TestStartupRules::credentials_data()
{
    QTest::addColumn<QByteArray>("ini"); // null: no file
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("codePage");
    QTest::newRow("no file") << QByteArray() << "SYSDBA"
                             << "tarnvesel" << QByteArray("WINDOWS-1252");
    QTest::newRow("no section") << QByteArray("[Configuracoes]\r\nServidor=x\r\n") << "SYSDBA"
                                << "tarnvesel" << QByteArray("WINDOWS-1252");
    // Section and key names match in any case, blanks around the equals sign and the outer quotes
    // are dropped, and only the first equals sign splits the line, so s3 cr=t arrives whole.
    QTest::newRow("all set") << QByteArray(
        "[bancodados]\r\nUSUARIO = painel\r\nSenha=\"s3 cr=t\"\r\n"
        "CodePage=ISO-8859-1\r\n")
                             << "painel"
                             << "s3 cr=t" << QByteArray("ISO-8859-1");
    // Senha is present but empty, so the password is empty; the user and code page are absent and
    // take their defaults.
    QTest::newRow("empty password kept") << QByteArray("[BancoDados]\nSenha=\n") << "SYSDBA"
                                         << "" << QByteArray("WINDOWS-1252");
}

void TestStartupRules::credentials()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QByteArray, codePage);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Zabrel.Ini");
    // A null array leaves the path without a file. An empty but non-null one would create an empty
    // file, which is a different case.
    if (!ini.isNull()) {
        // The file object lives only in this block: its destructor closes the file and flushes the
        // bytes before they are read back below.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    const Inicio::CredenciaisBanco c = Inicio::LerCredenciaisBanco(path);
    QCOMPARE(c.usuario, user);
    QCOMPARE(c.senha, password);
    QCOMPARE(c.codePage, codePage);
}

void TestStartupRules::lockMessage()
{
    QCOMPARE(Inicio::MsgTerminalEmUso(7),
        QString::fromUtf8("Painel de Senha JÁ CARREGADO NESTE TERMINAL \rou JÁ CARREGADO EM "
                          "OUTRO COMPUTADOR com o mesmo número de TERMINAL (7)."));
}

void TestStartupRules::settingsLogLine_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("semOperador");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("shipped login")
        << "SYSDBA"
        << "tarnvesel" << false
        << QString::fromUtf8(
               "Configuração: loja 3, painel 2, terminal 7, banco srv:/db/Zabrel.fdb, "
               "usuário SYSDBA, página de código WINDOWS-1252, sem operador: não, voz: não, "
               "destaque: não, segundos de destaque: 5");
    QTest::newRow("own login, unattended")
        << "PAINEL"
        << "S3nh@ Forte" << true
        << QString::fromUtf8(
               "Configuração: loja 3, painel 2, terminal 7, banco srv:/db/Zabrel.fdb, "
               "usuário PAINEL, página de código WINDOWS-1252, sem operador: sim, voz: não, "
               "destaque: não, segundos de destaque: 5");
}

// The settings line of the log names everything in use but the password.
void TestStartupRules::settingsLogLine()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(bool, semOperador);
    QFETCH(QString, esperada);
    // The values are given by position, so their order must follow the members: user, password,
    // code page.
    Inicio::CredenciaisBanco c { usuario, senha, QByteArrayLiteral("WINDOWS-1252") };
    // Only bSemOperador is set. The "voz: não", "destaque: não" and 5 seconds in the expected
    // lines come from the initial values of Recursos, so changing one of those breaks both rows.
    Recursos r;
    r.bSemOperador = semOperador;
    const QString linha
        = Inicio::TextoConfiguracao(3, 2, 7, QStringLiteral("srv:/db/Zabrel.fdb"), c, r);
    QCOMPARE(linha, esperada);
    // A row needs a password that is not empty, since every string contains the empty string and
    // this line would then fail.
    QVERIFY(!linha.contains(senha));
}

// Runs with a core application object only, so no display is needed.
QTEST_GUILESS_MAIN(TestStartupRules)
#include "tst_startup_rules.moc"
