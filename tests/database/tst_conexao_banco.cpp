// The worker's connection against a real server: its two transactions (the poll's,
// read-committed, never waiting, read-only after the registration load; the load's,
// a snapshot), the next use after the attachment was cut, and the detach that commits
// and never throws.
#include "app/TrabalhadorBanco.h"
#include "database/IBX.h"
#include "support/FbFixture.h"
#include "support/MDComTrabalhador.h"

#include <QtTest>
#include <memory>

namespace
{

const QStringList kSchema = {
    QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30))"),
};

// The rows of sql, read in transaction t of c.
int Contar(ConexaoBanco& c, TIBTransaction& t, const QString& onde = QString())
{
    TIBQuery q;
    q.setDatabase(&c.db);
    q.setTransaction(&t);
    q.SQL = QStringLiteral("SELECT COUNT(*) AS N FROM T") + onde;
    q.Open();
    return q.FieldAsInteger(QStringLiteral("N"));
}

void Executar(ConexaoBanco& c, TIBTransaction& t, const QString& sql)
{
    TIBQuery q;
    q.setDatabase(&c.db);
    q.setTransaction(&t);
    q.SQL = sql;
    q.ExecSQL();
}

} // namespace

class TstConexaoBanco : public QObject
{
    Q_OBJECT
    std::unique_ptr<FbFixture> fb;

    int LinhasConfirmadas() { return fb->scalar(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); }
    std::unique_ptr<ConexaoBanco> Nova(bool bSomenteLeitura = false)
    {
        ParametrosConexao p = MDComTrabalhador::ParametrosDe(*fb);
        p.bSomenteLeitura = bSomenteLeitura;
        auto c = std::make_unique<ConexaoBanco>(p);
        c->Abrir();
        return c;
    }

private slots:
    void initTestCase()
    {
        fb = std::make_unique<FbFixture>(kSchema);
        QVERIFY2(fb->ok(), qPrintable(fb->error()));
    }
    void cleanupTestCase() { fb.reset(); }
    void init() { fb->exec(QStringLiteral("DELETE FROM T")); }

    void transacoes_data()
    {
        QTest::addColumn<bool>("somenteLeitura");
        QTest::addColumn<QByteArray>("tpb");
        // version3, read_committed, rec_version, nowait (and read)
        QTest::newRow("at start") << false << QByteArray("\x03\x0f\x11\x07", 4);
        QTest::newRow("after the load") << true << QByteArray("\x03\x0f\x11\x07\x08", 5);
    }
    void transacoes()
    {
        QFETCH(bool, somenteLeitura);
        QFETCH(QByteArray, tpb);
        auto c = Nova(somenteLeitura);
        QCOMPARE(c->principal.tpb(), tpb);
        QVERIFY(c->aux.tpb().isEmpty()); // the server's default: a snapshot
        QCOMPARE(c->db.DefaultTransaction(), &c->principal);
        QCOMPARE(c->aux.DefaultDatabase(), &c->db);
    }

    void auxLeUmRetratoPrincipalOConfirmado()
    {
        auto c = Nova();
        QCOMPARE(Contar(*c, c->aux), 0);
        QCOMPARE(Contar(*c, c->principal), 0);
        fb->exec(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        QCOMPARE(Contar(*c, c->aux), 0);
        QCOMPARE(Contar(*c, c->principal), 1);
    }

    void principalNaoEsperaPorLinhaPendente()
    {
        fb->exec(QStringLiteral("INSERT INTO T (ID, NOME) VALUES (1, 'antes')"));
        auto c = Nova();
        // aux changes the row and holds the change; the poll's transaction reads the
        // committed version at once, and a conflicting write fails at once.
        Executar(*c, c->aux, QStringLiteral("UPDATE T SET NOME = 'depois' WHERE ID = 1"));
        QCOMPARE(Contar(*c, c->principal, QStringLiteral(" WHERE NOME = 'antes'")), 1);
        try {
            Executar(*c, c->principal, QStringLiteral("UPDATE T SET NOME = 'outro' WHERE ID = 1"));
            QFAIL("no conflict");
        } catch (const EIBInterBaseError& e) {
            QCOMPARE(e.IBErrorCode(), 335544336); // deadlock / update conflicts
        }
    }

    void religaDepoisDoCorte()
    {
        fb->exec(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        auto c = Nova();
        QCOMPARE(Contar(*c, c->aux), 1);
        fb->cutOtherAttachments();
        QVERIFY_THROWS_EXCEPTION(EIBInterBaseError, Contar(*c, c->principal));
        QVERIFY(!c->db.Connected());
        QVERIFY(!c->principal.InTransaction());
        QVERIFY(!c->aux.InTransaction());
        QCOMPARE(Contar(*c, c->principal), 1); // attaches afresh
    }

    void fecharConfirma_data()
    {
        QTest::addColumn<bool>("noAux");
        QTest::newRow("main") << false;
        QTest::newRow("aux") << true;
    }
    void fecharConfirma()
    {
        QFETCH(bool, noAux);
        auto c = Nova();
        Executar(
            *c, noAux ? c->aux : c->principal, QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
        QCOMPARE(LinhasConfirmadas(), 0);
        c.reset();
        QCOMPARE(LinhasConfirmadas(), 1);
    }

    void fecharDepoisDoCorteNaoLanca()
    {
        auto c = Nova();
        QCOMPARE(Contar(*c, c->aux), 0);
        fb->cutOtherAttachments();
        c->Fechar(); // commit and detach fail quietly
        QVERIFY(!c->db.Connected());
    }
};

QTEST_MAIN(TstConexaoBanco)
#include "tst_conexao_banco.moc"
