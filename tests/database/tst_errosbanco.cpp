// What an engine error means: the table, and the codes the client library really
// reports first for each situation an installer or a shop meets.
#include "database/ErrosBanco.h"
#include "database/IBX.h"
#include "support/FbFixture.h"
#include "support/TestEnv.h"

#include <QTest>
#include <ibase.h>
#include <iberror.h>

Q_DECLARE_METATYPE(TipoErroBanco)

class TestErrosBanco : public QObject {
    Q_OBJECT
private slots:
    void classificar_data();
    void classificar();
    void falhasReais_data();
    void falhasReais();
};

void TestErrosBanco::classificar_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<TipoErroBanco>("tipo");
    QTest::addColumn<bool>("chave");
    using T = TipoErroBanco;
    QTest::newRow("nothing listens") << int(isc_net_connect_err) << T::Passageira << false;
    QTest::newRow("file not there yet") << int(isc_io_error) << T::Passageira << false;
    QTest::newRow("database unavailable") << int(isc_unavailable) << T::Passageira << false;
    QTest::newRow("network request failed") << int(isc_network_error) << T::LinkPerdido << false;
    QTest::newRow("connection lost") << int(isc_lost_db_connection) << T::LinkPerdido << false;
    QTest::newRow("read failed") << int(isc_net_read_err) << T::LinkPerdido << false;
    QTest::newRow("database shut down") << int(isc_shutdown) << T::LinkPerdido << false;
    QTest::newRow("login refused") << int(isc_login) << T::Configuracao << false;
    QTest::newRow("not a database file") << int(isc_bad_db_format) << T::Configuracao << false;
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
    QCOMPARE(FalhaAberturaPassageira(codigo),
             tipo == TipoErroBanco::Passageira || tipo == TipoErroBanco::LinkPerdido);
}

// Against the real server: the first code of each situation, its kind and whether it
// gets a Portuguese sentence.
void TestErrosBanco::falhasReais_data()
{
    QTest::addColumn<QString>("banco"); // %1: the fixture's file, %2: the server
    QTest::addColumn<QString>("senha"); // empty: the right one
    QTest::addColumn<bool>("passageira");
    QTest::addColumn<QString>("frase");
    QTest::newRow("nothing listens on the port")
        << "127.0.0.1/1:%1" << "" << true
        << "Não foi possível alcançar o servidor do banco de dados.";
    QTest::newRow("file not there")
        << "%2:%1.naoexiste" << "" << true
        << "O servidor não conseguiu abrir o arquivo do banco de dados.";
    QTest::newRow("wrong password")
        << "%2:%1" << "errada-de-proposito" << false
        << "Usuário ou senha do banco de dados incorretos.";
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
    db.DatabaseName = banco.arg(fb.filePath(), TestEnv::fbHost());
    db.Params = {QStringLiteral("user_name=") + TestEnv::fbUser(),
                 QStringLiteral("password=") + (senha.isEmpty() ? TestEnv::fbPassword() : senha)};
    try {
        db.Open();
        QFAIL("the database opened");
    } catch (const EIBInterBaseError& e) {
        const QString contexto = QStringLiteral("%1: %2").arg(e.IBErrorCode()).arg(e.Message());
        QVERIFY2(FalhaAberturaPassageira(e.IBErrorCode()) == passageira, qPrintable(contexto));
        QVERIFY2(FraseErroBanco(e.IBErrorCode()) == frase, qPrintable(contexto));
    }
}

QTEST_GUILESS_MAIN(TestErrosBanco)
#include "tst_errosbanco.moc"
