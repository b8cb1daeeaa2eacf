// The [Recursos] section of the panel's settings file: which values switch a feature
// on, the ranges of the second counts, and the log line for a value not understood.
#include "common/Recursos.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstRecursos : public QObject
{
    Q_OBJECT
private slots:
    void leitura_data();
    void leitura();
    void semArquivo();
};

void TstRecursos::leitura_data()
{
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("ligados"); // E Escala, A Ajustar, U UmaPorVez, S SemOperador
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QStringList>("avisos");
    QTest::newRow("no section: all off, no lines") << ""
                                                   << "" << 4 << QStringList {};
    QTest::newRow("all on")
        << "Escala=1\nAjustar=1\nUmaPorVez=1\nSegundosPorChamada=7\nSemOperador=1"
        << "EAUS" << 7 << QStringList {};
    QTest::newRow("0 and empty say off quietly") << "Escala=0\nAjustar=\nUmaPorVez=0"
                                                 << "" << 4 << QStringList {};
    QTest::newRow("a word is not a switch")
        << "Escala=sim"
        << "" << 4
        << QStringList { QString::fromUtf8(
               "Recursos: Escala=sim não é 0 nem 1; usando 0 (desligado)") };
    QTest::newRow("seconds: lowest and highest") << "UmaPorVez=1\nSegundosPorChamada=2"
                                                 << "U" << 2 << QStringList {};
    QTest::newRow("seconds: 30") << "SegundosPorChamada=30"
                                 << "" << 30 << QStringList {};
    QTest::newRow("seconds: too few")
        << "SegundosPorChamada=1"
        << "" << 4
        << QStringList { QStringLiteral(
               "Recursos: SegundosPorChamada=1 fora de 2 a 30; usando 4") };
    QTest::newRow("seconds: too many")
        << "SegundosPorChamada=31"
        << "" << 4
        << QStringList { QStringLiteral(
               "Recursos: SegundosPorChamada=31 fora de 2 a 30; usando 4") };
    QTest::newRow("seconds: not a number")
        << "SegundosPorChamada=quatro"
        << "" << 4
        << QStringList { QStringLiteral(
               "Recursos: SegundosPorChamada=quatro fora de 2 a 30; usando 4") };
    QTest::newRow("the highlight's seconds keep their own range")
        << "DestaqueSegundos=61"
        << "" << 4
        << QStringList { QStringLiteral("Recursos: DestaqueSegundos=61 fora de 1 a 60; usando 5") };
}

void TstRecursos::leitura()
{
    QFETCH(QString, secao);
    QFETCH(QString, ligados);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("VornPainelSenha.Ini"));
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Configuracoes]\r\nPainel=1\r\n[Recursos]\r\n%1\r\n")
                .arg(QString(secao).replace(QLatin1Char('\n'), QStringLiteral("\r\n")))
                .toUtf8());
    f.close();
    const Recursos r = LerRecursos(ini);
    QCOMPARE(r.bEscala, ligados.contains(QLatin1Char('E')));
    QCOMPARE(r.bAjustar, ligados.contains(QLatin1Char('A')));
    QCOMPARE(r.bUmaPorVez, ligados.contains(QLatin1Char('U')));
    QCOMPARE(r.bSemOperador, ligados.contains(QLatin1Char('S')));
    QTEST(r.iSegundosPorChamada, "segundos");
    QTEST(r.avisos, "avisos");
}

void TstRecursos::semArquivo()
{
    const Recursos r = LerRecursos(QStringLiteral("/nonexistent/VornPainelSenha.Ini"));
    QVERIFY(!r.bEscala && !r.bAjustar && !r.bUmaPorVez && !r.bSemOperador);
    QCOMPARE(r.iSegundosPorChamada, kSegundosPorChamadaPadrao);
    QVERIFY(r.avisos.isEmpty());
}

QTEST_APPLESS_MAIN(TstRecursos)
#include "tst_recursos.moc"
