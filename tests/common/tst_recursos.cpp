// The optional features of [Recursos]: what is taken, what the log says about values
// that mean nothing, and the system's reasons for unreadable settings files.
#include "common/Recursos.h"
#include "common/SystemError.h"
#include "common/ZabrelIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

// Both table tests write a settings file into a temporary folder of their own and read it back, so
// no row depends on another. AvisosRecursos, LerRecursos and TextoRecursos are compared on the
// same file: a value reported as invalid must also be the one replaced by its default.
class TestRecursos : public QObject
{
    Q_OBJECT
private slots:
    void invalidValuesAreLogged_data();
    void invalidValuesAreLogged();
    void recursosDeExibicao_data();
    void recursosDeExibicao();
    void fileReadErrors();
};

void TestRecursos::invalidValuesAreLogged_data()
{
    QTest::addColumn<QByteArray>("secao");
    QTest::addColumn<QStringList>("avisos"); // start of each line, "%1" for the file
    QTest::addColumn<QString>("texto"); // TextoRecursos of what was taken
    // Without a [Recursos] section the four fixed entries still appear in the text, at their
    // defaults: everything off and 5 seconds.
    QTest::newRow("absent")
        << QByteArray() << QStringList {}
        << "sem operador: não, voz: não, destaque: não, segundos de destaque: 5";
    QTest::newRow("all valid")
        << QByteArray("SemOperador=1\nVoz=0\nDestaque=1\nDestaqueSegundos=60\n") << QStringList {}
        << "sem operador: sim, voz: não, destaque: sim, segundos de destaque: 60";
    // A key with nothing after the equals sign counts as not set: the default is used and no line
    // is logged.
    QTest::newRow("empty values")
        << QByteArray("Voz=\nDestaqueSegundos=\n") << QStringList {}
        << "sem operador: não, voz: não, destaque: não, segundos de destaque: 5";
    // Destaque=1 between two bad values is still taken, so one invalid key doesn't discard the
    // section.
    QTest::newRow("words and out of range")
        << QByteArray("Voz=sim\nDestaque=1\nDestaqueSegundos=abc\n")
        << QStringList { "Valor inválido em [Recursos] Voz=sim (%1): usado 0 (desligado)",
               "Valor inválido em [Recursos] DestaqueSegundos=abc (%1): usado 5" }
        << "sem operador: não, voz: não, destaque: sim, segundos de destaque: 5";
    // The word "true" is no switch value, so it is logged and read as off. 61 is one past the
    // highest accepted number of seconds and falls back to 5, not to 60.
    QTest::newRow("seconds beyond 60")
        << QByteArray("SemOperador=true\nDestaqueSegundos=61\n")
        << QStringList { "Valor inválido em [Recursos] SemOperador=true (%1): usado 0 (desligado)",
               "Valor inválido em [Recursos] DestaqueSegundos=61 (%1): usado 5" }
        << "sem operador: não, voz: não, destaque: não, segundos de destaque: 5";
    // With a display feature on, the text grows by the four display entries, those that are off
    // included.
    QTest::newRow("display features on")
        << QByteArray("Escala=1\nAjustar=0\nUmaPorVez=1\nSegundosPorChamada=7\n") << QStringList {}
        << "sem operador: não, voz: não, destaque: não, segundos de destaque: 5, escala: sim, "
           "ajustar: não, uma por vez: sim, segundos por chamada: 7";
    QTest::newRow("display features: words and seconds out of range")
        << QByteArray("Escala=sim\nAjustar=1\nSegundosPorChamada=1\n")
        << QStringList { "Valor inválido em [Recursos] Escala=sim (%1): usado 0 (desligado)",
               "Valor inválido em [Recursos] SegundosPorChamada=1 (%1): usado 4" }
        << "sem operador: não, voz: não, destaque: não, segundos de destaque: 5, escala: não, "
           "ajustar: sim, uma por vez: não, segundos por chamada: 4";
    // The bad number of seconds is logged even though no display feature is on, but the text then
    // leaves the display entries out.
    QTest::newRow("display features off: the line as always")
        << QByteArray("Escala=0\nAjustar=\nUmaPorVez=0\nSegundosPorChamada=31\n")
        << QStringList { "Valor inválido em [Recursos] SegundosPorChamada=31 (%1): usado 4" }
        << "sem operador: não, voz: não, destaque: não, segundos de destaque: 5";
    // The endpoint's key is read, never written back; the picture's switch as the others.
    QTest::newRow("status key and picture")
        << QByteArray("Status=9464\nStatusChave=  segredo-da-loja-0123456789 \nStatusTela=1\n")
        << QStringList {} << "sem operador: não, voz: não, destaque: não, segundos de destaque: 5";
    QTest::newRow("picture switch as a word")
        << QByteArray("StatusChave=segredo-da-loja-0123456789\nStatusTela=sim\n")
        << QStringList { "Valor inválido em [Recursos] StatusTela=sim (%1): usado 0 (desligado)" }
        << "sem operador: não, voz: não, destaque: não, segundos de destaque: 5";
    QTest::newRow("a screen named")
        << QByteArray("Tela=HDMI-2\n") << QStringList {}
        << "sem operador: não, voz: não, destaque: não, segundos de destaque: 5, tela: HDMI-2";
}

void TestRecursos::invalidValuesAreLogged()
{
    QFETCH(QByteArray, secao);
    QFETCH(QStringList, avisos);
    QFETCH(QString, texto);
    QTemporaryDir dir;
    const QString ini = dir.filePath("VornPainelSenha.Ini");
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Configuracoes]\nPainel=1\n");
    // For an empty row the section header is left out too, so a file without [Recursos] is tested
    // and not one with an empty section.
    if (!secao.isEmpty())
        f.write("[Recursos]\n" + secao);
    f.close();
    QStringList esperados;
    // The path is known only now, as the folder is temporary, so the "%1" in each expected line is
    // filled in here.
    for (const QString& a : avisos)
        esperados << a.arg(ini);
    QCOMPARE(AvisosRecursos(ini), esperados);
    const Recursos r = LerRecursos(ini);
    QCOMPARE(TextoRecursos(r), texto);
    // In the first of these rows the key stands between blanks, which must be cut. The search
    // below joins the warnings and the text, so the key showing up in either fails the test.
    if (secao.contains("StatusChave=")) {
        QCOMPARE(r.sStatusChave, QStringLiteral("segredo-da-loja-0123456789"));
        QCOMPARE(r.bStatusTela, secao.contains("StatusTela=1"));
        QVERIFY(!(AvisosRecursos(ini).join(QLatin1Char('\n')) + TextoRecursos(r))
                     .contains(QLatin1String("segredo")));
    }
}

// The display's keys: on only for "1"; the seconds per call from 2 to 30, else 4.
void TestRecursos::recursosDeExibicao_data()
{
    QTest::addColumn<QByteArray>("secao");
    QTest::addColumn<QString>("ligados"); // E Escala, A Ajustar, U UmaPorVez
    QTest::addColumn<int>("segundos");
    QTest::addColumn<QString>("tela");
    QTest::newRow("absent") << QByteArray() << "" << 4 << "";
    QTest::newRow("all on") << QByteArray("Escala=1\r\nAjustar=1\r\nUmaPorVez=1\r\n") << "EAU" << 4
                            << "";
    QTest::newRow("a word is off")
        << QByteArray("Escala=sim\r\nUmaPorVez=true\r\n") << "" << 4 << "";
    QTest::newRow("2 s") << QByteArray("SegundosPorChamada=2\r\n") << "" << 2 << "";
    QTest::newRow("30 s") << QByteArray("SegundosPorChamada=30\r\n") << "" << 30 << "";
    QTest::newRow("1 s: too short") << QByteArray("SegundosPorChamada=1\r\n") << "" << 4 << "";
    QTest::newRow("31 s: too long") << QByteArray("SegundosPorChamada=31\r\n") << "" << 4 << "";
    QTest::newRow("not a number") << QByteArray("SegundosPorChamada=quatro\r\n") << "" << 4 << "";
    QTest::newRow("screen by name, blanks cut")
        << QByteArray("Tela= HDMI-2 \r\n") << "" << 4 << "HDMI-2";
    QTest::newRow("screen by number") << QByteArray("Tela=2\r\n") << "" << 4 << "2";
}

void TestRecursos::recursosDeExibicao()
{
    QFETCH(QByteArray, secao);
    QFETCH(QString, ligados);
    QFETCH(int, segundos);
    QTemporaryDir dir;
    const QString ini = dir.filePath("VornPainelSenha.Ini");
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Line ends are CR LF here, unlike in the other table test, so a carriage return left on a
    // value would spoil a switch's "1" or stick to the screen's name.
    f.write("[Configuracoes]\r\nPainel=1\r\n[Recursos]\r\n" + secao);
    f.close();
    const Recursos r = LerRecursos(ini);
    QCOMPARE(r.bEscala, ligados.contains(QLatin1Char('E')));
    QCOMPARE(r.bAjustar, ligados.contains(QLatin1Char('A')));
    QCOMPARE(r.bUmaPorVez, ligados.contains(QLatin1Char('U')));
    QCOMPARE(r.iSegundosPorChamada, segundos);
    QTEST(r.sTela, "tela");
    // A file that does not exist is read as one without the keys: the defaults come back and no
    // error is raised.
    const Recursos semArquivo = LerRecursos(dir.filePath("nada.ini"));
    QVERIFY(!semArquivo.bEscala && !semArquivo.bAjustar && !semArquivo.bUmaPorVez);
    QCOMPARE(semArquivo.iSegundosPorChamada, kSegundosPorChamadaPadrao);
}

// FileReadError gives an errno value: ENOENT for a missing file, EISDIR for a folder, and 0 for a
// readable file, even an empty one.
void TestRecursos::fileReadErrors()
{
    QTemporaryDir dir;
    QCOMPARE(FileReadError(dir.filePath("nada.ini")), ENOENT);
    QCOMPARE(FileReadError(dir.path()), EISDIR);
    QFile f(dir.filePath("Zabrel.Ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QCOMPARE(FileReadError(f.fileName()), 0);
    QCOMPARE(SystemErrorText(EACCES), QString::fromUtf8("Permissão negada"));
    QCOMPARE(TextoArquivoIlegivel("/opt/z/ZabrelWin/Zabrel.Ini", EACCES),
        QString::fromUtf8(
            "Arquivo de configurações Zabrel.Ini ilegível: /opt/z/ZabrelWin/Zabrel.Ini "
            "(Permissão negada)"));
    // A missing file gets a sentence of its own, without the reason in brackets that EACCES
    // carries above.
    QCOMPARE(TextoArquivoIlegivel("/x/Zabrel.Ini", ENOENT),
        QString::fromUtf8("Arquivo de configurações Zabrel.Ini não encontrado: /x/Zabrel.Ini"));
    // unreadable: the defaults, and the reason kept
    const ConfigZabrel c = LerConfigZabrel(dir.filePath("sub"));
    // The folder "sub" does not exist, so the Zabrel.Ini written above plays no part here.
    QCOMPARE(c.erroLeitura, ENOENT);
    // The -1 stands for an empty optional, so the check passes only if the default 1 was really
    // filled in.
    QCOMPARE(c.loja.value_or(-1), 1);
    QCOMPARE(c.banco, QString(":\\Zabrel.fdb"));
}

QTEST_GUILESS_MAIN(TestRecursos)
#include "tst_recursos.moc"
