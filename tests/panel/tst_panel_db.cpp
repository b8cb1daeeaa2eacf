// The panel against a real database: calls shown on the window, new calls on the
// next tick, a database that goes away and comes back, the call alert, and the
// panel's start (resolution warning, background, first tick).
#include "app/ClienteBanco.h"
#include "app/OrigemConsultaBanco.h"
#include "app/untMD.h"
#include "common/Contexto.h"
#include "common/Environment.h"
#include "common/Recursos.h"
#include "controls/ZabrelOfficeImage.h"
#include "gui/Boxes.h"
#include "panel/DecisaoConsulta.h"
#include "panel/FilaChamadas.h"
#include "panel/Painel.h"
#include "platform/MediaPlayer.h"
#include "support/FakeMediaBackend.h"
#include "support/FbFixture.h"
#include "support/PainelBanco.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

namespace
{

} // namespace

class TstPanelDb : public QObject, private PainelBanco::Banco
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void chamadasNaJanela();
    void novaChamadaNoProximoTique();
    void bancoCortadoERestaurado();
    void alertaToca_data();
    void alertaToca();
    void novaChamadaCortaASequencia();
    void alertaSemArquivo();
    void seqAlemDe32Bits_data();
    void seqAlemDe32Bits();
    void consultaSegueSobAPerguntaDeSaida();
    void exibirForm_data();
    void exibirForm();
    void exibirFormPrimeiroTiqueFalha();
    void midiaCopiadaDoWindows();
    void linhasDaConsulta_data();
    void linhasDaConsulta();
    void rajadaComNomesDoBanco();
};

// A failure here makes Qt Test skip the test's body, so the tests can use the database and the
// module without checking them. The colour has to be a valid one, because starting the panel with
// a text that is no colour throws.
void TstPanelDb::init()
{
    QVERIFY2(PrepararBanco(), qPrintable(fb->error()));
    md->sPNL_CORFONTETEXTO = QStringLiteral("clWhite");
}

void TstPanelDb::cleanup()
{
    DesfazerBanco(); // the context goes back with the bench
}

void TstPanelDb::chamadasNaJanela()
{
    PainelBanco::Chamar(*fb, 1, "101", "ANA");
    PainelBanco::Chamar(*fb, 2, "102", QString());
    PainelBanco::Chamar(*fb, 3, "103", "  JOSE ");
    PainelBanco::Chamar(*fb, 9, "999", "OUTRO PAINEL", 1, 2);
    PainelBanco::Chamar(*fb, 8, "888", "OUTRA LOJA", 2, 1);
    PainelBanco::Chamar(*fb, 4, QString(), "SEM NUMERO");
    PainelBanco::Chamar(*fb, 5, "  105", QString());

    Painel& w = MontarPainel();
    w.controle.ConsultaInicial();

    QCOMPARE(Textos(w.janela), (QStringList { "  105", "", "103", "102", "101" }));
    QCOMPARE(w.janela.lblInfAdicional()->text(), QStringLiteral("PEDIDO"));
    QVERIFY(!w.janela.imgSetaG()->isHidden());
    QVERIFY(!w.janela.imgSetaP()->isHidden());
    QVERIFY(bancada->timer()->isActive());
    QVERIFY(bancada->caixas.isEmpty());

    // Sized to its text, blanks included, and centred with its arrow.
    const int L
        = QFontMetrics(w.janela.lblSenha1()->font()).horizontalAdvance(QStringLiteral("  105"));
    QCOMPARE(w.janela.lblSenha1()->width(), L);
    QCOMPARE(w.janela.lblSenha1()->x(), 683 - L / 2 + 68);
    QCOMPARE(w.janela.imgSetaG()->x(), 683 - L / 2 - 68);
    QCOMPARE(w.janela.lblSenha1()->y(), 230);
    QCOMPARE(w.janela.lblInfAdicional()->y(), 230 - 190);
    QCOMPARE(w.janela.lblInfAdicional()->x(), 14);
    // no alert sound configured: nothing played
    QVERIFY(!FakeMediaBackend::last() || FakeMediaBackend::last()->playCount() == 0);
}

void TstPanelDb::novaChamadaNoProximoTique()
{
    ContextoAtual().tamanhoTela = ([] { return QSize(1920, 1080); });
    PainelBanco::Chamar(*fb, 1, "7", "ANA");
    Painel& w = MontarPainel();
    w.controle.ConsultaInicial();
    QCOMPARE(Textos(w.janela), (QStringList { "7", "", "", "", "" }));
    QVERIFY(!w.janela.imgSetaG()->isHidden());
    QVERIFY(w.janela.imgSetaP()->isHidden());
    QCOMPARE(w.janela.lblInfAdicional()->y(), 220);
    QCOMPARE(w.janela.lblInfAdicional()->x(), 292);

    w.janela.show();
    bancada->timer()->start();
    PainelBanco::Chamar(*fb, 2, "8", "BIA");
    QTRY_COMPARE(w.janela.lblSenha1()->text(), QStringLiteral("8"));
    QCOMPARE(Textos(w.janela), (QStringList { "8", "7", "", "", "" }));
    QCOMPARE(w.janela.lblInfAdicional()->text(), QStringLiteral("BIA"));
    QVERIFY(!w.janela.imgSetaP()->isHidden());
    QCOMPARE(w.janela.lblSenha1()->y(), 410);
}

void TstPanelDb::bancoCortadoERestaurado()
{
    PainelBanco::Chamar(*fb, 1, "41", "ANA");
    PainelBanco::Chamar(*fb, 2, "42", "BIA");
    Painel& w = MontarPainel();
    w.controle.ConsultaInicial();
    QCOMPARE(Textos(w.janela), (QStringList { "42", "41", "", "", "" }));

    int erros = 0;
    bool timerLigadoNaCaixa = false;
    QStringList slotsNaCaixa;
    bancada->caixas.aoAbrir = [&](const Boxes::Event& e) {
        if (e.kind == Boxes::Kind::Error) {
            ++erros;
            timerLigadoNaCaixa |= bancada->timer()->isActive();
            if (erros == 1)
                slotsNaCaixa = Textos(w.janela) << w.janela.lblInfAdicional()->text()
                                                << QString::number(w.janela.imgSetaG()->isHidden())
                                                << QString::number(w.janela.imgSetaP()->isHidden());
        }
    };
    w.janela.show();
    bancada->timer()->start();
    fb->cutOtherAttachments();
    QTRY_VERIFY_WITH_TIMEOUT(erros >= 1, 10000);

    // The tick failed at its first read: slots kept, arrows hidden, line empty; the
    // error box came while the timer was still off.
    QCOMPARE(slotsNaCaixa, (QStringList { "42", "41", "", "", "", "", "1", "1" }));
    QVERIFY(!timerLigadoNaCaixa);
    QVERIFY(bancada->caixas.first().kind == Boxes::Kind::Plain
        || bancada->caixas.first().kind == Boxes::Kind::Error);
    QVERIFY(bancada->timer()->isActive());

    // The database answers again: the next tick restores the display.
    QTRY_VERIFY_WITH_TIMEOUT(
        !w.janela.imgSetaG()->isHidden() && w.janela.lblInfAdicional()->text() == "BIA", 10000);
    PainelBanco::Chamar(*fb, 3, "43", "CAIO");
    QTRY_COMPARE(Textos(w.janela), (QStringList { "43", "42", "41", "", "" }));
}

void TstPanelDb::alertaToca_data()
{
    QTest::addColumn<int>("qtde");
    QTest::newRow("1") << 1;
    QTest::newRow("3") << 3;
}

void TstPanelDb::alertaToca()
{
    QFETCH(int, qtde);
    const QString som = Som();
    md->iPNL_QTDEALERTA = qtde;
    PainelBanco::Chamar(*fb, 5, "50", "ANA");

    Painel& w = MontarPainel();
    w.controle.ConsultaInicial();
    FakeMediaBackend* fake = FakeMediaBackend::last();
    QVERIFY(fake);
    QCOMPARE(fake->playCount(), 1); // the first play of call 5's sequence
    QVERIFY(fake->isPlaying());
    QCOMPARE(fake->currentFile(), som);

    QSignalSpy avisos(bancada->player(), &TMediaPlayer::Notify);
    for (int i = 1; i <= qtde; ++i) {
        QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
        QTRY_COMPARE(avisos.count(), i);
    }
    QCOMPARE(fake->playCount(), qtde);
    QVERIFY(!fake->isPlaying());
    for (const FakeMediaBackend::Call& c : fake->calls())
        if (c.kind == FakeMediaBackend::Call::Play)
            QVERIFY(c.fromStart);

    // The same call on the next tick sounds no more.
    QVERIFY(bancada->Consultar());
    QCOMPARE(fake->playCount(), qtde);
}

void TstPanelDb::novaChamadaCortaASequencia()
{
    const QString som = Som();
    md->iPNL_QTDEALERTA = 3;
    PainelBanco::Chamar(*fb, 5, "50", "ANA");

    MontarPainel();
    QVERIFY(bancada->Consultar()); // ticks by hand here
    FakeMediaBackend* fake = FakeMediaBackend::last();
    QSignalSpy avisos(bancada->player(), &TMediaPlayer::Notify);
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    QTRY_COMPARE(avisos.count(), 1);
    QCOMPARE(fake->playCount(), 2);
    QVERIFY(fake->isPlaying()); // the second play runs

    PainelBanco::Chamar(*fb, 6, "51", "BIA");
    fake->clearCalls();
    QVERIFY(bancada->Consultar());
    // The sound stopped at once and call 6's sequence began from the start: its first
    // play.
    QCOMPARE(
        fake->log(), (QStringList { "close " + som, "open " + som, "play " + som + " start" }));

    // The stopped playback's own notification comes after the restart and counts as
    // one play of the new sequence without playing: two of three are done once the
    // running one ends, and the third one plays.
    QTRY_COMPARE(avisos.count(), 2);
    QCOMPARE(bancada->player()->NotifyValue(), TMPNotifyValues::nvAborted);
    QCOMPARE(fake->playCount(), 1);
    QVERIFY(fake->isPlaying());
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    QTRY_COMPARE(avisos.count(), 3);
    QCOMPARE(fake->playCount(), 2);
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    QTRY_COMPARE(avisos.count(), 4);
    QCOMPARE(fake->playCount(), 2); // the three of the sequence are done
    QVERIFY(!fake->isPlaying());
}

// The close question runs its own loop: behind it the poll goes on, a new call is
// shown and its alert starts; a refusal leaves the panel up and disarmed.
void TstPanelDb::consultaSegueSobAPerguntaDeSaida()
{
    Som();
    md->iPNL_QTDEALERTA = 1;
    bancada->caixas.Mostrar(Boxes::Kind::Confirmar); // the real window, with its own loop
    PainelBanco::Chamar(*fb, 1, "10", "ANA");

    Painel& w = MontarPainel();
    w.controle.ConsultaInicial();
    w.janela.show();
    FakeMediaBackend* fake = FakeMediaBackend::last();
    QVERIFY(fake);
    const int tocadasAntes = fake->playCount();

    bool perguntaAberta = false;
    QString senhaSobAPergunta;
    int tocadasSobAPergunta = 0;
    QElapsedTimer relogio;
    QTimer sonda;
    sonda.setInterval(50);
    connect(&sonda, &QTimer::timeout, this, [&] {
        QWidget* pergunta = QApplication::activeModalWidget();
        if (!pergunta)
            return;
        if (!perguntaAberta) {
            perguntaAberta = true;
            PainelBanco::Chamar(*fb, 2, "11", "BIA");
            relogio.start();
            return;
        }
        const bool chegou = w.janela.lblSenha1()->text() == QLatin1String("11")
            && fake->playCount() > tocadasAntes;
        if (chegou || relogio.elapsed() > 15000) {
            senhaSobAPergunta = w.janela.lblSenha1()->text();
            tocadasSobAPergunta = fake->playCount();
            QTest::keyClick(pergunta, Qt::Key_Escape); // "Cancelar"
        }
    });
    sonda.start();
    emit w.janela.imgSair1()->Click();
    emit w.janela.imgSair2()->Click(); // returns when the question is answered
    sonda.stop();

    QVERIFY(perguntaAberta);
    QCOMPARE(senhaSobAPergunta, QStringLiteral("11"));
    QCOMPARE(w.janela.lblSenha2()->text(), QStringLiteral("10"));
    QVERIFY(tocadasSobAPergunta > tocadasAntes); // call 2's alert
    QVERIFY(w.janela.isVisible());
    QCOMPARE(bancada->caixas.size(), 1);
    QCOMPARE(bancada->caixas.first().text, QStringLiteral("Deseja fechar o painel de senha?"));
    // Disarmed: the right corner alone asks nothing.
    bancada->timer()->stop();
    emit w.janela.imgSair2()->Click();
    QCOMPARE(bancada->caixas.size(), 1);
}

void TstPanelDb::alertaSemArquivo()
{
    md->iPNL_QTDEALERTA = 2;
    Som(QStringLiteral("ding.wav"), false);
    PainelBanco::Chamar(*fb, 1, "10", "ANA");
    PainelBanco::Chamar(*fb, 2, "11", "BIA");

    Painel& w = MontarPainel();
    // The start's first poll reports it in its box, once the call is shown, and goes on.
    w.controle.ConsultaInicial();
    QVERIFY(bancada->timer()->isActive());
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("11"));
    QCOMPARE(w.janela.lblInfAdicional()->text(), QStringLiteral("BIA"));
    QVERIFY(!FakeMediaBackend::last()->isPlaying());
    QCOMPARE(bancada->caixas.size(), 1);
    QCOMPARE(bancada->caixas.first().kind, Boxes::Kind::Error);
    QCOMPARE(bancada->caixas.first().text, FakeMediaBackend::missingFileText());
    bancada->caixas.clear();

    // From the timer: reported once; the same call is not tried again.
    PainelBanco::Chamar(*fb, 3, "12", "CAIO");
    QTRY_COMPARE(bancada->caixas.size(), 1);
    QCOMPARE(bancada->caixas.first().kind, Boxes::Kind::Error);
    QCOMPARE(bancada->caixas.first().text, FakeMediaBackend::missingFileText());
    QTRY_COMPARE(w.janela.lblSenha2()->text(), QStringLiteral("11"));
    QCOMPARE(bancada->caixas.size(), 1);
    QCOMPARE(FakeMediaBackend::last()->playCount(), 0);
}

// A BIGINT SEN_SEQ beyond 32 bits: it is read only for the alert check, so a panel
// without a sound shows the call; with a sound the error comes after slot 1.
void TstPanelDb::seqAlemDe32Bits_data()
{
    QTest::addColumn<bool>("comSom");
    QTest::newRow("no alert sound") << false;
    QTest::newRow("alert sound") << true;
}

void TstPanelDb::seqAlemDe32Bits()
{
    QFETCH(bool, comSom);
    origem.reset();
    Encerrar();
    fb.reset();
    fb = std::make_unique<FbFixture>(PainelBanco::TabelaSenha(true));
    QVERIFY2(fb->ok(), qPrintable(fb->error()));
    NovoModulo();
    md->sPNL_CORFONTETEXTO = QStringLiteral("clWhite");
    fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 7, '41', 'ANA')"));

    if (comSom)
        Som();

    Painel& w = MontarPainel();
    w.controle.ConsultaInicial();
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("41"));
    // call 7's alert, with a sound
    QCOMPARE(FakeMediaBackend::last()->playCount(), comSom ? 1 : 0);
    bancada->caixas.clear();

    fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 3000000000, '42', 'BIA')"));
    QTRY_COMPARE(w.janela.lblSenha1()->text(), QStringLiteral("42"));
    QCOMPARE(w.janela.lblInfAdicional()->text(), QStringLiteral("BIA"));
    if (comSom) {
        QTRY_VERIFY(!bancada->caixas.isEmpty());
        QCOMPARE(bancada->caixas.first().kind, Boxes::Kind::Error);
        QCOMPARE(bancada->caixas.first().text,
            QStringLiteral("'3000000000' is not a valid integer value."));
        QCOMPARE(FakeMediaBackend::last()->playCount(), 1); // the first call's only
        // the tick ended at the alert check, before slot 2 took the older call
        QCOMPARE(w.janela.lblSenha2()->text(), QString());
    } else {
        QCOMPARE(w.janela.lblSenha2()->text(), QStringLiteral("41"));
        QCOMPARE(FakeMediaBackend::last()->playCount(), 0);
        // two more ticks: still no box
        QSignalSpy spy(bancada->timer(), &QTimer::timeout);
        QTRY_VERIFY(spy.size() >= 2);
        QVERIFY(bancada->caixas.isEmpty());
    }
}

// The minimum is 1366 x 768 and both sides count: one short side is enough for the warning, two
// still give a single one, and the exact minimum gives none.
void TstPanelDb::exibirForm_data()
{
    QTest::addColumn<QSize>("tela");
    QTest::addColumn<int>("avisos");
    QTest::addColumn<bool>("semOperador");
    QTest::newRow("1280x1024: too narrow") << QSize(1280, 1024) << 1 << false;
    QTest::newRow("1366x720: too low") << QSize(1366, 720) << 1 << false;
    QTest::newRow("1024x600: both, one warning") << QSize(1024, 600) << 1 << false;
    QTest::newRow("1366x768") << QSize(1366, 768) << 0 << false;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 0 << false;
    // Nobody to click it: the warning goes to the log and the panel starts.
    QTest::newRow("1024x768 unattended: no box") << QSize(1024, 768) << 0 << true;
}

void TstPanelDb::exibirForm()
{
    QFETCH(QSize, tela);
    QFETCH(int, avisos);
    QFETCH(bool, semOperador);
    ContextoAtual().tamanhoTela = ([tela] { return tela; });
    md->recursos.bSemOperador = semOperador;
    auto restaurar = qScopeGuard([this] { md->recursos.bSemOperador = false; });
    const QString pasta = bancada->PastaMidia(QStringLiteral("Imagem")) + QLatin1Char('/');
    QImage fundo(320, 200, QImage::Format_RGB32);
    fundo.fill(Qt::darkBlue);
    QVERIFY(fundo.save(pasta + QStringLiteral("FUNDO.JPG"), "JPEG"));
    md->sPNL_IMAGEM = QStringLiteral("FUNDO.JPG");
    md->sPNL_ALERTA = QStringLiteral("   ");
    md->sPNL_CORFONTETEXTO = QStringLiteral("clYellow");
    PainelBanco::Chamar(*fb, 1, "77", "ANA");
    // store 1, panel 1 only
    PainelBanco::Chamar(*fb, 9, "99", "OUTRO PAINEL", 1, 2);
    PainelBanco::Chamar(*fb, 8, "88", "OUTRA LOJA", 2, 1);

    struct Visto {
        bool existe = false, visivel = false, timer = false, fundo = false, tocou = false;
        QString senha;
        QColor cor;
        QSize tamanho;
    } visto;
    bancada->cadastro = CadastroDe(*md);
    bancada->ExibirAteFechar(*origem, [&](Painel& p) {
        TfrmPainelSenha& w = p.janela;
        visto = { true, w.isVisible(), bancada->timer()->isActive(), !w.imgBackground()->isEmpty(),
            FakeMediaBackend::last() && FakeMediaBackend::last()->playCount() > 0,
            w.lblSenha1()->text(), w.lblTraco()->palette().color(QPalette::WindowText), w.size() };
        w.close();
    });

    QVERIFY(PainelBanco::PainelAberto() == nullptr);
    int mensagens = 0;
    for (const Boxes::Event& e : bancada->caixas) {
        QCOMPARE(e.kind, Boxes::Kind::Mensagem);
        QCOMPARE(e.title, QStringLiteral("Atenção"));
        QCOMPARE(
            e.text, QStringLiteral("Resolução do monitor deve ser maior ou igual à 1366 X 768."));
        QVERIFY(e.expandido);
        ++mensagens;
    }
    QCOMPARE(mensagens, avisos);
    QVERIFY(visto.existe);
    QVERIFY(visto.visivel);
    QVERIFY(visto.timer);
    QVERIFY(visto.fundo);
    QCOMPARE(visto.senha, QStringLiteral("77"));
    QVERIFY(!visto.tocou); // a blank sound name: no alert
    QCOMPARE(visto.cor, QColor(0xFF, 0xFF, 0x00));
    QCOMPARE(visto.tamanho, tela);
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstPanelDb::exibirFormPrimeiroTiqueFalha()
{
    NoTrabalhador([this](ConexaoBanco& c) {
        c.db.DatabaseName = fb->databaseName() + QStringLiteral(".nao-existe");
    });
    bancada->cadastro = CadastroDe(*md);
    QVERIFY_THROWS_EXCEPTION(Exception, bancada->ExibirAteFechar(*origem));
    QVERIFY(PainelBanco::PainelAberto() == nullptr);
    QVERIFY(!bancada->caixas.isEmpty()); // the database layer's own message
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Media folders and files copied from Windows in another letter case than the
// registration row names them.
void TstPanelDb::midiaCopiadaDoWindows()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/painelsenha/IMAGEM")));
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/painelsenha/alerta")));
    QImage fundo(320, 200, QImage::Format_RGB32);
    fundo.fill(Qt::darkBlue);
    QVERIFY(fundo.save(dir.path() + QStringLiteral("/painelsenha/IMAGEM/Fundo.jpg"), "JPEG"));
    const QString som = dir.path() + QStringLiteral("/painelsenha/alerta/DING.WAV");
    QFile f(som);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    ContextoAtual().caminhoExecutavel
        = ([&dir] { return dir.path() + QStringLiteral("/VornPainelSenha"); });
    md->sPNL_IMAGEM = QStringLiteral("FUNDO.JPG");
    md->sPNL_ALERTA = QStringLiteral("ding.wav");
    PainelBanco::Chamar(*fb, 1, "77", "ANA");

    bool fundoCarregado = false;
    QString tocado;
    bancada->cadastro = CadastroDe(*md);
    bancada->ExibirAteFechar(*origem, [&](Painel& p) {
        fundoCarregado = !p.janela.imgBackground()->isEmpty();
        if (FakeMediaBackend* fake = FakeMediaBackend::last())
            tocado = fake->currentFile();
        p.janela.close();
    });

    QVERIFY(bancada->caixas.isEmpty());
    QVERIFY(fundoCarregado);
    QCOMPARE(tocado, som); // the first tick's alert opened it
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

// What the poll reads of each row: the newest row's number, name and sequence, the
// others' numbers; with calls shown one at a time every row's own name and sequence.
void TstPanelDb::linhasDaConsulta_data()
{
    QTest::addColumn<bool>("umaPorVez");
    QTest::newRow("as always") << false;
    QTest::newRow("UmaPorVez=1") << true;
}

void TstPanelDb::linhasDaConsulta()
{
    QFETCH(bool, umaPorVez);
    // The flag is also handed to LerConsulta below, which reads the rows directly, without a
    // window or a poll source.
    md->recursos.bUmaPorVez = umaPorVez;
    PainelBanco::Chamar(*fb, 1, "101", "ANA");
    PainelBanco::Chamar(*fb, 2, "102", QString());
    PainelBanco::Chamar(*fb, 3, "103", QStringLiteral("BIA"));
    PainelBanco::Chamar(*fb, 4, "104", QStringLiteral("CAIO"));
    ResultadoConsulta r;
    // The result is written through a reference and used right afterwards, so this relies on the
    // work being finished when the call returns.
    NoTrabalhador([&r, umaPorVez](ConexaoBanco& c) {
        r = LerConsulta(c.db, MontarSQLConsulta(1, 1), umaPorVez);
    });
    QVERIFY(r.ok());
    QCOMPARE(int(r.linhas().size()), 4);
    QStringList vistas;
    // Writes a row as number/name/sequence: 103//0 is a row whose name and sequence were not read,
    // while 102//2 was read in full but has no name. The substitute for a missing name is not part
    // of the rows.
    for (const LinhaSenha& l : r.linhas())
        vistas << QStringLiteral("%1/%2/%3").arg(l.senha, l.infAdicional).arg(l.seq);
    if (umaPorVez)
        QCOMPARE(vistas, (QStringList { "104/CAIO/4", "103/BIA/3", "102//2", "101/ANA/1" }));
    else
        QCOMPARE(vistas, (QStringList { "104/CAIO/4", "103//0", "102//0", "101//0" }));
}

// Five calls recorded at once, polled from the database with UmaPorVez=1: each is shown
// big in turn, oldest first, with its own name, ending on the newest.
void TstPanelDb::rajadaComNomesDoBanco()
{
    bancada->FixarRelogio(QDateTime(QDate(2026, 12, 17), QTime(12, 0)));
    md->recursos.bUmaPorVez = true;
    md->recursos.iSegundosPorChamada = 2;
    origem = std::make_unique<OrigemConsultaBanco>(*cliente, md->recursos.bUmaPorVez);
    PainelBanco::Chamar(*fb, 1, "100", "ZECA");
    Painel& w = MontarPainel();
    QVERIFY(bancada->Consultar());
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("100"));

    const QStringList nomes { "ANA", "BIA", "CAIO", "DAVI", "EVA" };
    for (int i = 0; i < nomes.size(); ++i)
        PainelBanco::Chamar(*fb, 2 + i, QString::number(101 + i), nomes[i]);
    QStringList vistas;
    for (int vez = 0; vez < 12; ++vez) {
        if (vez % 2 == 0)
            QVERIFY(bancada->Consultar()); // polls go on during the turns
        else
            bancada->VezDaFila();
        const QString tela
            = w.janela.lblSenha1()->text() + QLatin1Char(' ') + w.janela.lblInfAdicional()->text();
        if (vistas.isEmpty() || vistas.last() != tela)
            vistas << tela;
        bancada->Avancar(1000);
    }
    QCOMPARE(vistas, (QStringList { "101 ANA", "102 BIA", "103 CAIO", "104 DAVI", "105 EVA" }));
    // No turn left: a later poll waits for none.
    bancada->Avancar(10000);
    QVERIFY(bancada->Consultar());
    QVERIFY(!bancada->timerVez()->isActive());
}

QTEST_MAIN(TstPanelDb)
#include "tst_panel_db.moc"
