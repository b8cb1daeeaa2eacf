// The panel without an operator against a real database: a database that goes away
// never opens a box, the last calls stay with the status strip under them, and the
// display comes back by itself; alert problems are logged, not shown; every tick
// feeds the service manager's watchdog.
#include "app/ObservadorServico.h"
#include "app/OrigemConsultaBanco.h"
#include "app/untMD.h"
#include "common/Contexto.h"
#include "common/Environment.h"
#include "common/Registro.h"
#include "controls/ZabrelOfficeImage.h"
#include "panel/DecisaoConsulta.h"
#include "panel/EstadoConexao.h"
#include "panel/FaixaStatus.h"
#include "panel/Painel.h"
#include "platform/AvisoServico.h"
#include "platform/MediaPlayer.h"
#include "support/FakeMediaBackend.h"
#include "support/FbFixture.h"
#include "support/GerenteServico.h"
#include "support/PainelBanco.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

namespace
{

// Where a control of the scrolled content is, in window coordinates.
QRect NaJanela(const TfrmPainelSenha& w, const QWidget* c)
{
    return QRect(c->mapTo(&w, QPoint(0, 0)), c->size());
}

} // namespace

class TstPanelSemOperador : public QObject, private PainelBanco::Banco
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bancoForaSemCaixas_data();
    void bancoForaSemCaixas();
    void faixaNaoCobreNumeros_data();
    void faixaNaoCobreNumeros();
    void alertaSemArquivo();
    void alertaFalhaNoDispositivo();
    void vigiaAposCadaTique_data();
    void vigiaAposCadaTique();

private:
    QStringList Registro() const;

    std::unique_ptr<QTemporaryDir> pastaRegistro;
};

void TstPanelSemOperador::init()
{
    QVERIFY2(PrepararBanco(), qPrintable(fb->error()));
    md->recursos.bSemOperador = true;
    // the panel's clock; lengths of time (the strip's "há N s", the outage in the log)
    // come from its steady one
    bancada->FixarRelogio(QDateTime(QDate(2026, 12, 17), QTime(3, 0)));
    pastaRegistro = std::make_unique<QTemporaryDir>();
    AbrirArquivoRegistro(pastaRegistro->filePath(QStringLiteral("VornPainelSenha.log")));
}

void TstPanelSemOperador::cleanup()
{
    FecharArquivoRegistro();
    DesfazerBanco();
}

// The log's lines without their time stamps.
QStringList TstPanelSemOperador::Registro() const
{
    return TestEnv::LinhasDoRegistro(
        pastaRegistro->filePath(QStringLiteral("VornPainelSenha.log")));
}

void TstPanelSemOperador::bancoForaSemCaixas_data()
{
    QTest::addColumn<bool>("servidorCorta"); // true: the server cuts the attachment too
    QTest::newRow("database unreachable") << false;
    QTest::newRow("attachment cut, then unreachable") << true;
}

// The database goes away for a while: no box, ever; the calls stay; the strip shows
// and counts; once the database answers the strip goes and the display is current.
void TstPanelSemOperador::bancoForaSemCaixas()
{
    QFETCH(bool, servidorCorta);
    PainelBanco::Chamar(*fb, 1, "41", "ANA");
    PainelBanco::Chamar(*fb, 2, "42", "BIA");
    Painel& w = MontarPainel();
    QVERIFY(bancada->Consultar()); // ticks by hand, with the clock in hand
    w.janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.janela));
    QCOMPARE(Textos(w.janela), (QStringList { "42", "41", "", "", "" }));
    QVERIFY(w.janela.faixaStatus()->isHidden());
    const QRect senha1 = w.janela.lblSenha1()->geometry();

    // Away: the worker's database name no longer opens, after an optional cut by the
    // server.
    if (servidorCorta)
        fb->cutOtherAttachments();
    const QString nome = fb->databaseName();
    NoTrabalhador([&nome, servidorCorta](ConexaoBanco& c) {
        c.db.DatabaseName = nome + QStringLiteral(".fora");
        if (!servidorCorta)
            c.db.Close();
    });
    for (int s = 1; s <= 20; ++s) {
        bancada->Avancar(1000);
        QVERIFY(bancada->Consultar()); // the timer on again each time
        QVERIFY(bancada->caixas.isEmpty());
        QVERIFY(QApplication::topLevelWidgets().size() == 1);
        QCOMPARE(Textos(w.janela), (QStringList { "42", "41", "", "", "" }));
        QCOMPARE(w.janela.lblInfAdicional()->text(), QStringLiteral("BIA"));
        QVERIFY(!w.janela.imgSetaG()->isHidden());
        QVERIFY(!w.janela.faixaStatus()->isHidden());
        QCOMPARE(w.janela.faixaStatus()->text(), TextoFaixaSemConexao(s));
    }
    // The big number did not move for the strip: same size, same column.
    QCOMPARE(w.janela.lblSenha1()->width(), senha1.width());
    QCOMPARE(w.janela.lblSenha1()->x(), senha1.x());

    // Back, with a call made meanwhile: one tick and everything is current.
    NoTrabalhador([&nome](ConexaoBanco& c) { c.db.DatabaseName = nome; });
    PainelBanco::Chamar(*fb, 3, "43", "CAIO");
    bancada->Avancar(1000);
    QVERIFY(bancada->Consultar());
    QVERIFY(w.janela.faixaStatus()->isHidden());
    QCOMPARE(Textos(w.janela), (QStringList { "43", "42", "41", "", "" }));
    QCOMPARE(w.janela.lblInfAdicional()->text(), QStringLiteral("CAIO"));
    QCOMPARE(w.janela.lblSenha1()->geometry().y(), senha1.y());
    QVERIFY(bancada->caixas.isEmpty());

    const QStringList registro = Registro();
    QCOMPARE(registro.size(), 2);
    QVERIFY2(registro[0].startsWith(QString::fromUtf8("Conexão com o servidor perdida: ")),
        qPrintable(registro[0]));
    QCOMPARE(registro[1], QString::fromUtf8("Conexão com o servidor restabelecida após 20 s"));
}

void TstPanelSemOperador::faixaNaoCobreNumeros_data()
{
    QTest::addColumn<QSize>("tela");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
    QTest::newRow("1280x1024") << QSize(1280, 1024);
}

// While the strip shows, every number, the information line and the arrows lie above
// it, and the content still fits without scroll bars.
void TstPanelSemOperador::faixaNaoCobreNumeros()
{
    QFETCH(QSize, tela);
    ContextoAtual().tamanhoTela = [tela] { return tela; };
    for (int i = 1; i <= 5; ++i)
        PainelBanco::Chamar(*fb, i, QString::number(100 + i), QStringLiteral("NOME"));
    Painel& w = MontarPainel();
    QVERIFY(bancada->Consultar());
    w.janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.janela));
    NoTrabalhador([](ConexaoBanco& c) {
        c.db.Close();
        c.db.DatabaseName += QStringLiteral(".fora");
    });
    bancada->Avancar(1000);
    QVERIFY(bancada->Consultar());
    QCOMPARE(Textos(w.janela), (QStringList { "105", "104", "103", "102", "101" }));

    TFaixaStatus* faixa = w.janela.faixaStatus();
    QVERIFY(!faixa->isHidden());
    QTRY_COMPARE(faixa->geometry(),
        QRect(0, tela.height() - AlturaFaixaStatus(tela.height()), tela.width(),
            AlturaFaixaStatus(tela.height())));
    const QWidget* controles[] = { w.janela.lblSenha1(), w.janela.lblSenha2(), w.janela.lblSenha3(),
        w.janela.lblSenha4(), w.janela.lblSenha5(), w.janela.imgSetaG(), w.janela.imgSetaP(),
        w.janela.lblAnteriores(), w.janela.lblInfAdicional() };
    for (const QWidget* c : controles)
        QVERIFY2(NaJanela(w.janela, c).bottom() < faixa->y(),
            qPrintable(QStringLiteral("%1 reaches %2, the strip starts at %3")
                           .arg(c->objectName())
                           .arg(NaJanela(w.janela, c).bottom())
                           .arg(faixa->y())));
    // A screen at least as large as the design needs no scroll bars for the strip.
    if (tela.width() >= 1366 && tela.height() >= 768) {
        auto* rolagem = w.janela.findChild<QScrollArea*>();
        QTRY_VERIFY(!rolagem->verticalScrollBar()->isVisible());
        QVERIFY(!rolagem->horizontalScrollBar()->isVisible());
    }
    // The text reads on one line inside the strip, at a size seen from afar.
    QVERIFY(faixa->fontMetrics().horizontalAdvance(faixa->text()) <= faixa->width());
    QVERIFY(faixa->font().pixelSize() >= 20);
}

// A call already waits when the panel starts and the alert file is missing: the panel
// starts and shows it; the problem is written once; the next call tries again.
void TstPanelSemOperador::alertaSemArquivo()
{
    const QString som = Som(QStringLiteral("ding.wav"), false);
    PainelBanco::Chamar(*fb, 1, "10", "ANA");
    Painel& w = MontarPainel();
    w.controle.ConsultaInicial(); // the first tick of the start: nothing escapes it
    bancada->timer()->stop();
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("10"));
    FakeMediaBackend* fake = FakeMediaBackend::last();
    QVERIFY(fake);
    QCOMPARE(fake->log(), QStringList { "open " + som }); // call 1's alert tried

    PainelBanco::Chamar(*fb, 2, "11", "BIA");
    QVERIFY(bancada->Consultar());
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("11"));
    QCOMPARE(fake->log(), (QStringList { "open " + som, "open " + som })); // and call 2's
    QCOMPARE(bancada->observador.chamadasExibidas, 1);
    QVERIFY(bancada->caixas.isEmpty());
    QVERIFY(w.janela.faixaStatus()->isHidden());
    QCOMPARE(FakeMediaBackend::last()->playCount(), 0);
    const QStringList registro = Registro();
    QCOMPARE(registro,
        QStringList { QStringLiteral("Alerta sonoro ") + som + QStringLiteral(": ")
            + FakeMediaBackend::missingFileText().simplified() });
}

// The device fails while playing: written once for as long as it keeps failing, and
// again after a call was heard in between.
void TstPanelSemOperador::alertaFalhaNoDispositivo()
{
    const QString som = Som();
    Painel& w = MontarPainel();
    QSignalSpy avisos(bancada->player(), &TMediaPlayer::Notify);
    const QString linha = QStringLiteral("Alerta sonoro ") + som
        + QString::fromUtf8(": o dispositivo de áudio não tocou o som");
    // call, and how its playback ends
    const MediaBackend::Result fins[]
        = { MediaBackend::Result::Failure, MediaBackend::Result::Failure,
              MediaBackend::Result::Success, MediaBackend::Result::Failure };
    int seq = 0;
    for (MediaBackend::Result fim : fins) {
        ++seq;
        PainelBanco::Chamar(*fb, seq, QString::number(10 + seq), QStringLiteral("ANA"));
        QVERIFY(bancada->Consultar());
        QCOMPARE(w.janela.lblSenha1()->text(), QString::number(10 + seq));
        FakeMediaBackend* fake = FakeMediaBackend::last();
        QVERIFY(fake && fake->isPlaying());
        const int antes = avisos.count();
        QVERIFY(fake->finishPlayback(fim));
        QTRY_VERIFY(avisos.count() > antes);
    }
    QVERIFY(bancada->caixas.isEmpty());
    QCOMPARE(Registro(), (QStringList { linha, linha }));
}

void TstPanelSemOperador::vigiaAposCadaTique_data()
{
    QTest::addColumn<bool>("semOperador");
    QTest::addColumn<bool>("bancoFora");
    QTest::newRow("without operator") << true << false;
    QTest::newRow("without operator, database away") << true << true;
    QTest::newRow("with operator") << false << false;
}

// The timer's tick tells the service manager the panel lives, once per tick that ran,
// also while the database is away; the state line says what the poll found, sent when
// it changes only.
void TstPanelSemOperador::vigiaAposCadaTique()
{
    QFETCH(bool, semOperador);
    QFETCH(bool, bancoFora);
    GerenteServico gerente;
    QVERIFY(gerente.ok);
    PainelBanco::Chamar(*fb, 1, "10", "ANA");
    ObservadorServico observador;
    bancada->observador.alem = &observador;
    md->recursos.bSemOperador = semOperador;
    Painel& w = MontarPainel();
    if (bancoFora)
        NoTrabalhador([](ConexaoBanco& c) { c.db.DatabaseName += QStringLiteral(".fora"); });
    AvisarServicoEstado(QStringLiteral("Iniciando")); // as the start leaves it
    QCOMPARE(gerente.receber(), QByteArray("STATUS=Iniciando"));
    QCOMPARE(gerente.receber(100), QByteArray()); // nothing before a tick
    bancada->timer()->start(); // the timer runs
    QList<QByteArray> esperados { QByteArray("STATUS=")
            + (bancoFora ? kEstadoSemConexao : kEstadoMostrando),
        "WATCHDOG=1", "WATCHDOG=1" };
    for (const QByteArray& esperado : esperados) {
        QByteArray aviso;
        QVERIFY(QTest::qWaitFor(
            [&] {
                aviso = gerente.receber(0);
                return !aviso.isEmpty();
            },
            3000));
        QCOMPARE(aviso, esperado);
    }
    QCOMPARE(w.janela.faixaStatus()->isHidden(), !bancoFora);
    QVERIFY(bancada->caixas.isEmpty());
}

QTEST_MAIN(TstPanelSemOperador)
#include "tst_panel_semoperador.moc"
