// The hidden exit of the panel on its own: its question, what closes the panel, and
// what disarms it.
#include "dialogs/untConfirmar.h"
#include "panel/GestoSaida.h"
#include "support/BancadaPainel.h"

#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(Resposta)

class TstGestoSaida : public QObject
{
    Q_OBJECT

private slots:
    void gestoSaida_data();
    void gestoSaida();
};

void TstGestoSaida::gestoSaida_data()
{
    // Clicks: "E" the top-left corner, "D" the top-right one, "F" the window closed.
    QTest::addColumn<QString>("cliques");
    QTest::addColumn<Resposta>("resposta");
    QTest::addColumn<bool>("semOperador");
    QTest::addColumn<int>("perguntas");
    QTest::addColumn<bool>("fechou");
    QTest::addColumn<bool>("armado");
    const Resposta sim = Resposta::Confirmar;
    const Resposta nao = Resposta::Recusar;
    // Confirmed, the gesture stays armed until the window it closes disarms it.
    QTest::newRow("left then right, yes") << "ED" << sim << false << 1 << true << true;
    QTest::newRow("left then right, no") << "ED" << nao << false << 1 << false << false;
    QTest::newRow("right alone") << "D" << sim << false << 0 << false << false;
    QTest::newRow("left alone arms") << "E" << sim << false << 0 << false << true;
    QTest::newRow("left twice, then right") << "EED" << sim << false << 1 << true << true;
    QTest::newRow("refused, right again") << "EDD" << nao << false << 1 << false << false;
    QTest::newRow("closing disarms") << "EFD" << sim << false << 0 << false << false;
    QTest::newRow("without operator, yes") << "ED" << sim << true << 1 << true << true;
    QTest::newRow("without operator, nobody answers")
        << "ED" << Resposta::Cancelar << true << 1 << false << false;
}

void TstGestoSaida::gestoSaida()
{
    QFETCH(QString, cliques);
    QFETCH(Resposta, resposta);
    QFETCH(bool, semOperador);
    QFETCH(int, perguntas);
    QFETCH(bool, fechou);
    QFETCH(bool, armado);
    BancadaPainel b;
    b.caixas.Responder(resposta);
    GestoSaida gesto;
    gesto.setSemOperador(semOperador);
    QSignalSpy confirmada(&gesto, &GestoSaida::Confirmada);
    for (const QChar c : cliques) {
        if (c == QLatin1Char('E'))
            gesto.CantoEsquerdo();
        else if (c == QLatin1Char('D'))
            gesto.CantoDireito();
        else
            gesto.Desarmar();
    }
    QCOMPARE(b.caixas.size(), perguntas);
    for (const Boxes::Event& e : std::as_const(b.caixas.eventos)) {
        QCOMPARE(e.kind, Boxes::Kind::Confirmar);
        QCOMPARE(e.text, QStringLiteral("Deseja fechar o painel de senha?"));
        QCOMPARE(e.segundosLimite, semOperador ? kSegundosConfirmacaoSemOperador : 0);
    }
    QCOMPARE(confirmada.size(), fechou ? 1 : 0);

    // Armed, the top-right corner asks again (refused here, so nothing closes).
    b.caixas.clear();
    b.caixas.Responder(Resposta::Recusar);
    gesto.CantoDireito();
    QCOMPARE(b.caixas.size(), armado ? 1 : 0);
    QCOMPARE(confirmada.size(), fechou ? 1 : 0);
}

QTEST_MAIN(TstGestoSaida)
#include "tst_gesto_saida.moc"
