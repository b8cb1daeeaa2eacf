// Bad data in the database: calls at the columns' full length, with control
// characters, with bytes the code page leaves undefined and with null columns, and
// registration values that do not make sense. The panel shows what it can, opens no
// box and no file outside its media folders.
#include "app/OrigemConsultaBanco.h"
#include "app/untMD.h"
#include "common/Contexto.h"
#include "common/Exceptions.h"
#include "controls/ZabrelOfficeImage.h"
#include "panel/DecisaoConsulta.h"
#include "panel/Painel.h"
#include "support/FakeMediaBackend.h"
#include "support/FbFixture.h"
#include "support/OrigemSimulada.h"
#include "support/PainelBanco.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

namespace
{

QString Controle(int c)
{
    return QStringLiteral("ASCII_CHAR(%1)").arg(c);
}

} // namespace

class TstPanelBadData : public QObject, private PainelBanco::Banco
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chamadaEstranha_data();
    void chamadaEstranha();
    void cadastroEstranho_data();
    void cadastroEstranho();
    void corDe200Caracteres();
};

void TstPanelBadData::init()
{
    QVERIFY2(PrepararBanco(), qPrintable(fb->error()));
    md->sPNL_CORFONTETEXTO = QStringLiteral("clWhite");
}

void TstPanelBadData::cleanup()
{
    DesfazerBanco(); // the context goes back with the bench
}

// Each row is inserted as SQL expressions, so that bytes no literal can carry get in.
void TstPanelBadData::chamadaEstranha_data()
{
    QTest::addColumn<QString>("senhaSql");
    QTest::addColumn<QString>("infSql");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("inf");

    QTest::newRow("full length, widest letters") << "'WWWWWWWWWW'"
                                                 << "'" + QString(60, u'W') + "'"
                                                 << "WWWWWWWWWW" << QString(60, u'W');
    QTest::newRow("full length, digits") << "'9999999999'"
                                         << "'" + QString(60, u'8') + "'"
                                         << "9999999999" << QString(60, u'8');
    QTest::newRow("control characters")
        << "'1' || " + Controle(10) + " || '2' || " + Controle(9) + " || '3'"
        << "'A' || " + Controle(13) + " || " + Controle(10) + " || 'B' || " + Controle(0)
            + " || 'C' || " + Controle(27) + " || '[2J' || " + Controle(8)
        << "1\n2\t3" << QStringLiteral("A\r\nB") + QChar(0) + QStringLiteral("C\x1b[2J\b");
    // undefined in Windows-1252: they arrive as the C1 controls of the same number
    QTest::newRow("bytes outside the code page")
        << "x'818D8F909D'"
        << "x'FF9D00C3A7'" << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")
        << QString::fromUtf16(u"\u00FF\u009D") + QChar(0) + QString::fromUtf16(u"\u00C3\u00A7");
    QTest::newRow("null name") << "'12'"
                               << "NULL"
                               << "12"
                               << "PEDIDO";
    // no number: the line above it stays empty as for any call without one
    QTest::newRow("null columns") << "NULL"
                                  << "NULL"
                                  << ""
                                  << "";
}

void TstPanelBadData::chamadaEstranha()
{
    QFETCH(QString, senhaSql);
    QFETCH(QString, infSql);
    QFETCH(QString, senha);
    QFETCH(QString, inf);
    fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 1, '7', 'ANA')"));
    fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 2, %1, %2)").arg(senhaSql, infSql));

    Painel& w = MontarPainel();
    w.janela.resize(1366, 768);
    w.janela.show();
    w.controle.ConsultaInicial();

    QVERIFY2(bancada->caixas.isEmpty(),
        bancada->caixas.isEmpty() ? "" : qPrintable(bancada->caixas.first().text));
    QCOMPARE(w.janela.lblSenha1()->text(), senha);
    QCOMPARE(w.janela.lblInfAdicional()->text(), inf);
    QCOMPARE(w.janela.lblSenha2()->text(), QStringLiteral("7"));
    QVERIFY(bancada->timer()->isActive());
    QCOMPARE(w.janela.size(), QSize(1366, 768));

    // The big number is sized to its text and centred with its arrow; the name keeps
    // its place above it. A label paints only inside its own rectangle.
    QCOMPARE(w.janela.lblSenha1()->width(),
        QFontMetrics(w.janela.lblSenha1()->font())
            .horizontalAdvance(senha.isEmpty() ? " " : senha));
    if (!senha.isEmpty()) {
        const PosicaoSenha pos = CentrarSenha(
            w.janela.width(), w.janela.lblSenha1()->width(), w.janela.imgSetaG()->width());
        QCOMPARE(w.janela.lblSenha1()->x(), pos.senhaLeft);
        QCOMPARE(w.janela.lblInfAdicional()->y(),
            w.janela.lblSenha1()->y() - w.janela.lblInfAdicional()->height());
    }
    for (QLabel* l : { w.janela.lblSenha2(), w.janela.lblSenha3(), w.janela.lblSenha4(),
             w.janela.lblSenha5(), w.janela.lblInfAdicional() })
        QVERIFY2(w.janela.rect().contains(l->geometry()), qPrintable(l->objectName()));
    const QImage tela = w.janela.grab().toImage();
    QCOMPARE(tela.size(), QSize(1366, 768));

    // and the next call replaces it as usual
    fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 3, '8', 'BIA')"));
    QVERIFY(bancada->Consultar());
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("8"));
    QCOMPARE(w.janela.lblSenha2()->text(), senha);
    QVERIFY(bancada->caixas.isEmpty());
}

// The registration row names media by name: names inside the media folders (also in
// a subfolder) are used, names that would leave them count as no file, although a
// picture and a sound exist where they point.
void TstPanelBadData::cadastroEstranho_data()
{
    QTest::addColumn<QString>("imagem");
    QTest::addColumn<QString>("alerta");
    QTest::addColumn<bool>("usados");
    QTest::newRow("subfolders") << "loja1/fundo.png"
                                << "loja1/ding.wav" << true;
    QTest::newRow(".. parts") << "../../segredo.png"
                              << "../../segredo.wav" << false;
    QTest::newRow(".. after a subfolder") << "loja1/../../../segredo.png"
                                          << "loja1/../../../segredo.wav" << false;
    QTest::newRow("absolute") << "@/segredo.png"
                              << "@/segredo.wav" << false;
}

void TstPanelBadData::cadastroEstranho()
{
    QFETCH(QString, imagem);
    QFETCH(QString, alerta);
    QFETCH(bool, usados);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    imagem.replace(QLatin1String("@"), dir.path());
    alerta.replace(QLatin1String("@"), dir.path());
    const QString zabrelWin = dir.filePath(QStringLiteral("inst/ZabrelWin"));
    QVERIFY(QDir().mkpath(zabrelWin + QStringLiteral("/PainelSenha/Imagem/loja1")));
    QVERIFY(QDir().mkpath(zabrelWin + QStringLiteral("/PainelSenha/Alerta/loja1")));
    QImage azul(64, 48, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    for (const QString& p : { dir.filePath(QStringLiteral("segredo.png")),
             dir.filePath(QStringLiteral("inst/segredo.png")),
             zabrelWin + QStringLiteral("/PainelSenha/Imagem/loja1/fundo.png") })
        QVERIFY(azul.save(p));
    // a sound wherever a name could lead, so that the one opened tells the path used
    for (const QString& p : { dir.filePath(QStringLiteral("segredo.wav")),
             dir.filePath(QStringLiteral("inst/segredo.wav")),
             zabrelWin + QStringLiteral("/PainelSenha/Alerta/loja1/ding.wav") }) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    ContextoAtual().caminhoExecutavel
        = [zabrelWin] { return zabrelWin + QStringLiteral("/VornPainelSenha"); };
    md->sPNL_IMAGEM = imagem;
    md->sPNL_ALERTA = alerta;
    md->iPNL_QTDEALERTA = 1; // the first call's alert opens the sound the path names
    fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 1, '5', 'ANA')"));

    bool visto = false, fundo = false;
    QString caminhoAlerta;
    bancada->cadastro = CadastroDe(*md);
    bancada->ExibirAteFechar(*origem, [&](Painel& p) {
        visto = true;
        fundo = !p.janela.imgBackground()->isEmpty();
        if (FakeMediaBackend* fake = FakeMediaBackend::last())
            caminhoAlerta = fake->currentFile();
        p.janela.close();
    });

    QVERIFY(visto);
    QVERIFY(bancada->caixas.isEmpty());
    if (usados) {
        QVERIFY(fundo);
        QVERIFY(caminhoAlerta.startsWith(zabrelWin + QStringLiteral("/PainelSenha/Alerta/")));
    } else {
        QVERIFY(!fundo);
        QVERIFY(caminhoAlerta.isEmpty());
    }
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

// A colour text of 200 characters ends the start with the conversion message, as any
// colour that is not one, and leaves no window behind.
void TstPanelBadData::corDe200Caracteres()
{
    const QString cor = QString(100, u'c') + QString(100, u'L');
    md->sPNL_CORFONTETEXTO = cor;
    fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 1, '5', 'ANA')"));
    QString erro;
    try {
        bancada->cadastro = CadastroDe(*md);
        bancada->ExibirAteFechar(*origem);
    } catch (const EConvertError& e) {
        erro = e.Message();
    }
    QCOMPARE(erro, QStringLiteral("'%1' is not a valid integer value").arg(cor));
    QVERIFY(PainelBanco::PainelAberto() == nullptr);
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

QTEST_MAIN(TstPanelBadData)
#include "tst_panel_baddata.moc"
