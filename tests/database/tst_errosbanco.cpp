// What an engine error means: the table, and the codes the client library really
// reports first for each situation an installer or a shop meets.
#include "database/ErrosBanco.h"
#include "database/IBX.h"
#include "support/FbFixture.h"
#include "support/TestEnv.h"

#include <QTest>
#include <ibase.h>
#include <iberror.h>

// Checks how engine error codes and messages are sorted into kinds and turned into sentences for
// the user. Three table-driven tests go from plain data to the real thing: the first feeds codes
// alone, the second adds the message text of a failed open, and the third has real connections
// refused and passes the caught error to the same functions. The message matters because one code,
// isc_io_error, covers both a missing file and a fault that may pass. The third test builds a
// fixture for each row.
Q_DECLARE_METATYPE(TipoErroBanco)

class TestErrosBanco : public QObject
{
    Q_OBJECT
private slots:
    // QTest pairs these by name: it runs the slot ending in _data first, then calls its partner
    // once for each row of the table.
    void classificar_data();
    void classificar();
    void falhaAbertura_data();
    void falhaAbertura();
    void falhasReais_data();
    void falhasReais();
};

void TestErrosBanco::classificar_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<TipoErroBanco>("tipo");
    QTest::addColumn<bool>("chave");
    using T = TipoErroBanco;
    // The casts give each cell the int type of its column, since QTest stops on a cell whose type
    // differs.
    QTest::newRow("nothing listens") << int(isc_net_connect_err) << T::Passageira << false;
    QTest::newRow("file not there yet") << int(isc_io_error) << T::Passageira << false;
    QTest::newRow("database unavailable") << int(isc_unavailable) << T::Passageira << false;
    QTest::newRow("network request failed") << int(isc_network_error) << T::LinkPerdido << false;
    QTest::newRow("connection lost") << int(isc_lost_db_connection) << T::LinkPerdido << false;
    QTest::newRow("read failed") << int(isc_net_read_err) << T::LinkPerdido << false;
    QTest::newRow("database shut down") << int(isc_shutdown) << T::LinkPerdido << false;
    QTest::newRow("login refused") << int(isc_login) << T::Configuracao << false;
    QTest::newRow("not a database file") << int(isc_bad_db_format) << T::Configuracao << false;
    // ErroDeChave is narrower than Dados: it is true for the unique key and foreign key codes, yet
    // false for isc_no_dup and the conversion error, which are Dados too.
    QTest::newRow("unique key") << int(isc_unique_key_violation) << T::Dados << true;
    QTest::newRow("foreign key") << int(isc_foreign_key) << T::Dados << true;
    QTest::newRow("duplicate in unique index") << int(isc_no_dup) << T::Dados << false;
    QTest::newRow("conversion") << int(isc_convert_error) << T::Dados << false;
    QTest::newRow("no code") << 0 << T::Outra << false;
    QTest::newRow("deadlock") << int(isc_deadlock) << T::Outra << false;
}

void TestErrosBanco::classificar()
{
    QFETCH(int, codigo);
    QFETCH(TipoErroBanco, tipo);
    QFETCH(bool, chave);
    QCOMPARE(ClassificarErroBanco(codigo), tipo);
    QCOMPARE(ErroDeChave(codigo), chave);
    // With no message to go by, the code alone decides, and a lost link counts as passing as well:
    // isc_shutdown is LinkPerdido and gives true, isc_login is Configuracao and gives false.
    QCOMPARE(FalhaAberturaPassageira(codigo, QString()),
        tipo == TipoErroBanco::Passageira || tipo == TipoErroBanco::LinkPerdido);
}

// A failed attach by its code and message: a database file that does not exist is a
// mistake of the settings, whatever system wrote the reason; any other I/O error may
// pass (a share mounted late).
void TestErrosBanco::falhaAbertura_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<TipoErroBanco>("tipo");
    using T = TipoErroBanco;
    // Both values go into one arg call, so a percent sign inside a path would not be taken for the
    // next placeholder.
    const QString abrir = QStringLiteral("I/O error during \"open\" operation for file \"%1\"\r\n"
                                         "Error while trying to open file\r\n%2");
    const int io = int(isc_io_error);
    QTest::newRow("Linux server, no such file")
        << io << abrir.arg("/srv/zabrel/Zabrel.fdb", "No such file or directory")
        << T::Configuracao;
    QTest::newRow("Windows server, no such file")
        << io << abrir.arg("C:\\Zabrel\\Zabrel.fdb", "The system cannot find the file specified.")
        << T::Configuracao;
    QTest::newRow("Windows server, no such folder")
        << io << abrir.arg("D:\\Zabrel\\Zabrel.fdb", "The system cannot find the path specified.")
        << T::Configuracao;
    QTest::newRow("Windows server in Portuguese")
        << io
        << abrir.arg("C:\\Zabrel\\Zabrel.fdb",
               QStringLiteral("O sistema não pode encontrar o arquivo especificado."))
        << T::Configuracao;
    QTest::newRow("local file, reason in Portuguese")
        << io << abrir.arg(":\\Zabrel.fdb", QStringLiteral("Arquivo ou diretório inexistente"))
        << T::Configuracao;
    QTest::newRow("file there, no right to open it")
        << io << abrir.arg("/srv/zabrel/Zabrel.fdb", "Permission denied") << T::Passageira;
    // Ends in the same words as the first row but names a read, not an open. The file had already
    // been opened, so it exists and the kind stays Passageira.
    QTest::newRow("read of an existing file failed")
        << io
        << QStringLiteral("I/O error during \"read\" operation for file \"/srv/x\"\r\n"
                          "Error while trying to read from file\r\nNo such file or directory")
        << T::Passageira;
    // The words count only together with isc_io_error; under another code that code's own kind
    // stands.
    QTest::newRow("other code, same words")
        << int(isc_network_error) << QStringLiteral("No such file or directory") << T::LinkPerdido;
}

void TestErrosBanco::falhaAbertura()
{
    QFETCH(int, codigo);
    QFETCH(QString, mensagem);
    QFETCH(TipoErroBanco, tipo);
    QCOMPARE(ClassificarFalhaAbertura(codigo, mensagem), tipo);
    QCOMPARE(ArquivoBancoInexistente(codigo, mensagem), tipo == TipoErroBanco::Configuracao);
    QCOMPARE(FalhaAberturaPassageira(codigo, mensagem), tipo != TipoErroBanco::Configuracao);
    // For the other kinds the sentence must be the one FraseErroBanco gives for the bare code, so
    // in this table the message changes the wording just for a missing file.
    const QString frase = FraseFalhaAbertura(codigo, mensagem);
    if (tipo == TipoErroBanco::Configuracao)
        QCOMPARE(frase, QStringLiteral("O arquivo do banco de dados não existe no servidor."));
    else
        QCOMPARE(frase, FraseErroBanco(codigo));
}

// Against the real server: the first code of each situation, its kind and whether it
// gets a Portuguese sentence.
void TestErrosBanco::falhasReais_data()
{
    QTest::addColumn<QString>("banco"); // %1: the fixture's file, %2: the server
    QTest::addColumn<QString>("senha"); // empty: the right one
    QTest::addColumn<bool>("passageira");
    QTest::addColumn<QString>("frase");
    // The part after the slash is the port, so this asks port 1 of the local machine. %2 is left
    // out because the host is fixed.
    QTest::newRow("nothing listens on the port")
        << "127.0.0.1/1:%1"
        << "" << true << "Não foi possível alcançar o servidor do banco de dados.";
    QTest::newRow("file not there")
        << "%2:%1.naoexiste"
        << "" << false << "O arquivo do banco de dados não existe no servidor.";
    QTest::newRow("folder not there")
        << "%2:/naoexiste/Zabrel.fdb"
        << "" << false << "O arquivo do banco de dados não existe no servidor.";
    QTest::newRow("no server name, no folder (settings file missing)")
        << ":\\Zabrel.fdb"
        << "" << false << "O arquivo do banco de dados não existe no servidor.";
    QTest::newRow("wrong password")
        << "%2:%1"
        << "errada-de-proposito" << false << "Usuário ou senha do banco de dados incorretos.";
}

void TestErrosBanco::falhasReais()
{
    QFETCH(QString, banco);
    QFETCH(QString, senha);
    QFETCH(bool, passageira);
    QFETCH(QString, frase);
    FbFixture fb;
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    TIBDatabase db;
    // Plain replace is used because rows may lack a placeholder. With chained arg calls,
    // "%2:/naoexiste/Zabrel.fdb" would get the file path in place of %2, the lowest number left.
    db.DatabaseName = QString(banco)
                          .replace(QLatin1String("%1"), fb.filePath())
                          .replace(QLatin1String("%2"), TestEnv::fbHost());
    db.Params = { QStringLiteral("user_name=") + TestEnv::fbUser(),
        QStringLiteral("password=") + (senha.isEmpty() ? TestEnv::fbPassword() : senha) };
    try {
        db.Open();
        QFAIL("the database opened");
    } catch (const EIBInterBaseError& e) {
        // The message goes in last, so a percent sign in it is not expanded. The text is needed on
        // failure because QVERIFY2 does not print the values compared.
        const QString contexto = QStringLiteral("%1: %2").arg(e.IBErrorCode()).arg(e.Message());
        QVERIFY2(FalhaAberturaPassageira(e.IBErrorCode(), e.Message()) == passageira,
            qPrintable(contexto));
        QVERIFY2(FraseFalhaAbertura(e.IBErrorCode(), e.Message()) == frase, qPrintable(contexto));
    }
}

QTEST_GUILESS_MAIN(TestErrosBanco)
#include "tst_errosbanco.moc"
