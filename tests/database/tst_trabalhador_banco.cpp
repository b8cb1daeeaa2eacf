// The database worker against the real server: shutting down while a call hangs on a
// silent link (behind a relay the test owns) ends in time, and the poll's rows as the
// worker reads them.
#include "app/ClienteBanco.h"
#include "app/OrigemConsultaBanco.h"
#include "support/FbFixture.h"
#include "support/PainelBanco.h"
#include "support/Retransmissor.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>
#include <QtTest>
#include <optional>

namespace
{

constexpr int kPrazoSegundos = 3;

} // namespace

using PainelBanco::ViaRelay;

class TstTrabalhadorBanco : public QObject
{
    Q_OBJECT
private slots:
    void encerrarDuranteTravamento();
    void linhasPeloTrabalhador_data();
    void linhasPeloTrabalhador();
};

// Shutting down while a call hangs on a silent link ends within the given time: the
// call is released by abort, no thread is left.
void TstTrabalhadorBanco::encerrarDuranteTravamento()
{
    FbFixture fb(PainelBanco::TabelaSenha());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    Retransmissor relay(TestEnv::fbHost(), 3050);
    QVERIFY(relay.Iniciar());
    auto cliente = std::make_unique<ClienteBanco>();
    cliente->Configurar(ViaRelay(fb, relay.Porta()), 60);
    cliente->ExecutarEsperando([](ConexaoBanco& c) { c.Abrir(); });
    relay.Silenciar();
    bool respondeu = false;
    cliente->Executar([](ConexaoBanco& c) { LerConsulta(c.db, MontarSQLConsulta(1, 1)); },
        [&respondeu](std::exception_ptr) { respondeu = true; });
    QTest::qWait(300); // the call is on the wire by now
    QElapsedTimer relogio;
    relogio.start();
    QVERIFY(cliente->Encerrar(1500));
    QVERIFY(relogio.elapsed() < 2000);
    QVERIFY(!respondeu);
}

void TstTrabalhadorBanco::linhasPeloTrabalhador_data()
{
    QTest::addColumn<bool>("cadaLinha");
    QTest::newRow("newest row only") << false;
    QTest::newRow("every row (UmaPorVez=1)") << true;
}

// The poll as the worker runs it: the newest row's name and sequence, and with calls
// shown one at a time every row's own.
void TstTrabalhadorBanco::linhasPeloTrabalhador()
{
    QFETCH(bool, cadaLinha);
    FbFixture fb(PainelBanco::TabelaSenha());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    for (int seq = 1; seq <= 3; ++seq)
        PainelBanco::Chamar(fb, seq, QString::number(100 + seq));
    ClienteBanco cliente;
    ParametrosConexao p;
    p.sBanco = fb.databaseName();
    p.params = fb.params();
    cliente.Configurar(p, kPrazoSegundos);
    cliente.ExecutarEsperando([](ConexaoBanco& c) { c.Abrir(); });
    OrigemConsultaBanco origem(cliente, cadaLinha);
    std::optional<ResultadoConsulta> resposta;
    origem.Pedir(MontarSQLConsulta(1, 1), [&resposta](ResultadoConsulta r) { resposta = r; });
    QTRY_VERIFY(resposta.has_value());
    QVERIFY(resposta->ok());
    QStringList vistas;
    for (const LinhaSenha& l : resposta->linhas())
        vistas << QStringLiteral("%1/%2/%3").arg(l.senha, l.infAdicional).arg(l.seq);
    if (cadaLinha)
        QCOMPARE(vistas, (QStringList { "103/NOME/3", "102/NOME/2", "101/NOME/1" }));
    else
        QCOMPARE(vistas, (QStringList { "103/NOME/3", "102//0", "101//0" }));
    QVERIFY(cliente.Encerrar(2000));
}

QTEST_MAIN(TstTrabalhadorBanco)
#include "tst_trabalhador_banco.moc"
