// The start-up check of the poll's plan: which plans sort, and the warning written for
// a real database without and with the descending index (none when the plan cannot be
// had, apart from one line; never an exception, never an open transaction).
#include "app/AvisoIndice.h"
#include "database/IBX.h"
#include "panel/DecisaoConsulta.h"
#include "support/FbFixture.h"

#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

namespace
{

const QString kTabelaSenha = QStringLiteral(
    "CREATE TABLE SENHA (LOJ_CODIGO INTEGER NOT NULL, PNL_CODIGO INTEGER NOT NULL, "
    "SEN_SEQ INTEGER NOT NULL, SEN_SENHA VARCHAR(10), SEN_INFADICIONAL VARCHAR(60), "
    "CONSTRAINT PK_SENHA PRIMARY KEY (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ))");

// What f writes to standard error (where the event log writes).
template <class F> QString Stderr(F f)
{
    QTemporaryFile tmp;
    if (!tmp.open())
        return QStringLiteral("<no temporary file>");
    std::fflush(stderr);
    const int salvo = dup(2);
    dup2(tmp.handle(), 2);
    f();
    std::fflush(stderr);
    dup2(salvo, 2);
    close(salvo);
    tmp.seek(0);
    return QString::fromUtf8(tmp.readAll());
}

} // namespace

class TstAvisoIndice : public QObject
{
    Q_OBJECT
private slots:
    void planoOrdena_data();
    void planoOrdena();
    void bancoReal_data();
    void bancoReal();
};

void TstAvisoIndice::planoOrdena_data()
{
    QTest::addColumn<QString>("plano");
    QTest::addColumn<bool>("ordena");
    QTest::newRow("ascending key only") << "PLAN SORT (SENHA INDEX (PK_SENHA))" << true;
    QTest::newRow("no index at all") << "PLAN SORT (SENHA NATURAL)" << true;
    QTest::newRow("several lines")
        << "\nPLAN (CADPAINELSENHA INDEX (X))\nPLAN SORT (SENHA NATURAL)" << true;
    QTest::newRow("descending index")
        << "PLAN (SENHA ORDER IX_SENHA_ULTIMAS INDEX (PK_SENHA))" << false;
    QTest::newRow("index named like a sort") << "PLAN (SENHA ORDER IX_SORT_SENHA)" << false;
    QTest::newRow("empty") << "" << false;
}

void TstAvisoIndice::planoOrdena()
{
    QFETCH(QString, plano);
    QTEST(PlanoOrdena(plano), "ordena");
    QTEST(!AvisoPlanoConsulta(plano).isEmpty(), "ordena");
}

void TstAvisoIndice::bancoReal_data()
{
    QTest::addColumn<QStringList>("ddl");
    QTest::addColumn<QString>("esperado"); // part of the output, empty for none
    QTest::newRow("ascending key only")
        << QStringList { kTabelaSenha } << "lê e ordena todo o histórico";
    QTest::newRow("descending index")
        << QStringList { kTabelaSenha, SqlCriarIndiceConsulta() } << "";
    QTest::newRow("no table SENHA")
        << QStringList { "CREATE TABLE OUTRA (X INTEGER)" } << "Não foi possível verificar o plano";
}

void TstAvisoIndice::bancoReal()
{
    QFETCH(QStringList, ddl);
    QFETCH(QString, esperado);
    FbFixture fb(ddl);
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    TIBDatabase db;
    db.DatabaseName = fb.databaseName();
    db.Params = fb.params();
    TIBTransaction principal; // the connection's own default transaction stays idle
    principal.setDefaultDatabase(&db);
    db.Open();

    const QString saida = Stderr([&] { VerificarPlanoConsulta(db, MontarSQLConsulta(1, 1)); });
    if (esperado.isEmpty()) {
        QVERIFY2(saida.isEmpty(), qPrintable(saida));
    } else {
        QVERIFY2(saida.contains(esperado), qPrintable(saida));
        QCOMPARE(saida.count('\n'), 1);
    }
    if (esperado.contains("ordena")) {
        QVERIFY(saida.contains("PLAN SORT"));
        QVERIFY(saida.contains("vps_indice --criar"));
        QVERIFY(saida.contains(SqlCriarIndiceConsulta()));
    }
    QVERIFY(!principal.InTransaction());
}

QTEST_GUILESS_MAIN(TstAvisoIndice)
#include "tst_aviso_indice.moc"
