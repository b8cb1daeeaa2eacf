// How late the event loop runs: a loop held up shows as its lateness, in the probe and
// in the health report that the status endpoint serves.
#include "common/AtrasoLaco.h"
#include "common/Saude.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

class TestAtrasoLaco : public QObject
{
    Q_OBJECT
private slots:
    void lacoParadoAparece()
    {
        Saude saude;
        QVERIFY(!saude.Foto().travamentoGuiSegundos); // nothing measured yet: no figure
        AtrasoLaco sonda(20);
        sonda.aoMedir = [&saude](qint64 iMs) { saude.AnotarTravamentoGui(iMs); };
        sonda.Iniciar();
        QTRY_VERIFY(saude.Foto().travamentoGuiSegundos.has_value());

        // The loop held up for 300 ms, as a blocking call would hold it.
        QThread::msleep(300);
        QTRY_VERIFY(sonda.MaiorAtrasoUltimoMinutoMs() >= 250);
        QTRY_VERIFY(*saude.Foto().travamentoGuiSegundos >= 0.25);
        sonda.Parar();
    }
};

QTEST_GUILESS_MAIN(TestAtrasoLaco)
#include "tst_atrasolaco.moc"
