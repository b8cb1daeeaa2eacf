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
#include "support/ContextoPainel.h"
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
    // Whatever a test changes in the context goes back when it ends.
    std::optional<ContextoInstalado> m_contexto { std::in_place };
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

void TstPanelDb::init()
{
    QVERIFY2(PrepararBanco(), qPrintable(fb->error()));
    md->sPNL_CORFONTETEXTO = QStringLiteral("clWhite");
}

void TstPanelDb::cleanup()
{
    m_contexto.emplace();
    DesfazerBanco();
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

    Painel w(*origem, CadastroDe(*md));
    w.controle.ciclo()->setSql(MontarSQLConsulta(1, 1));
    w.controle.ciclo()->TiqueEsperando();

    QCOMPARE(Textos(w.janela), (QStringList { "  105", "", "103", "102", "101" }));
    QCOMPARE(w.janela.lblInfAdicional()->text(), QStringLiteral("PEDIDO"));
    QVERIFY(!w.janela.imgSetaG()->isHidden());
    QVERIFY(!w.janela.imgSetaP()->isHidden());
    QVERIFY(w.controle.ciclo()->timer()->isActive());
    QVERIFY(caixas.isEmpty());

    // Sized to its text, blanks included, and centred with its arrow.
    const int L
        = QFontMetrics(w.janela.lblSenha1()->font()).horizontalAdvance(QStringLiteral("  105"));
    QCOMPARE(w.janela.lblSenha1()->width(), L);
    QCOMPARE(w.janela.lblSenha1()->x(), 683 - L / 2 + 68);
    QCOMPARE(w.janela.imgSetaG()->x(), 683 - L / 2 - 68);
    QCOMPARE(w.janela.lblSenha1()->y(), 230);
    QCOMPARE(w.janela.lblInfAdicional()->y(), 230 - 190);
    QCOMPARE(w.janela.lblInfAdicional()->x(), 14);
    QCOMPARE(w.controle.ultimaChamada(), 0); // no alert sound configured
}

void TstPanelDb::novaChamadaNoProximoTique()
{
    ContextoAtual().tamanhoTela = ([] { return QSize(1920, 1080); });
    PainelBanco::Chamar(*fb, 1, "7", "ANA");
    Painel w(*origem, CadastroDe(*md));
    w.controle.ciclo()->setSql(MontarSQLConsulta(1, 1));
    w.controle.ciclo()->TiqueEsperando();
    QCOMPARE(Textos(w.janela), (QStringList { "7", "", "", "", "" }));
    QVERIFY(!w.janela.imgSetaG()->isHidden());
    QVERIFY(w.janela.imgSetaP()->isHidden());
    QCOMPARE(w.janela.lblInfAdicional()->y(), 220);
    QCOMPARE(w.janela.lblInfAdicional()->x(), 292);

    w.janela.show();
    w.controle.ciclo()->timer()->start();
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
    Painel w(*origem, CadastroDe(*md));
    w.controle.ciclo()->setSql(MontarSQLConsulta(1, 1));
    w.controle.ciclo()->TiqueEsperando();
    QCOMPARE(Textos(w.janela), (QStringList { "42", "41", "", "", "" }));

    int erros = 0;
    bool timerLigadoNaCaixa = false;
    QStringList slotsNaCaixa;
    ContextoAtual().respostaCaixa = ([&](const Boxes::Event& e) -> std::optional<int> {
        caixas << e;
        if (e.kind == Boxes::Kind::Error) {
            ++erros;
            timerLigadoNaCaixa |= w.controle.ciclo()->timer()->isActive();
            if (erros == 1)
                slotsNaCaixa = Textos(w.janela) << w.janela.lblInfAdicional()->text()
                                                << QString::number(w.janela.imgSetaG()->isHidden())
                                                << QString::number(w.janela.imgSetaP()->isHidden());
        }
        return 1;
    });
    w.janela.show();
    w.controle.ciclo()->timer()->start();
    fb->cutOtherAttachments();
    QTRY_VERIFY_WITH_TIMEOUT(erros >= 1, 10000);

    // The tick failed at its first read: slots kept, arrows hidden, line empty; the
    // error box came while the timer was still off.
    QCOMPARE(slotsNaCaixa, (QStringList { "42", "41", "", "", "", "", "1", "1" }));
    QVERIFY(!timerLigadoNaCaixa);
    QVERIFY(caixas.first().kind == Boxes::Kind::Plain || caixas.first().kind == Boxes::Kind::Error);
    QVERIFY(w.controle.ciclo()->timer()->isActive());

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
    QTemporaryDir dir;
    const QString som = dir.filePath(QStringLiteral("ding.wav"));
    QFile f(som);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    FakeMediaBackend::install();
    md->iPNL_QTDEALERTA = qtde;
    PainelBanco::Chamar(*fb, 5, "50", "ANA");

    Painel w(*origem, CadastroDe(*md));
    w.controle.setAlerta(som);
    w.controle.ciclo()->setSql(MontarSQLConsulta(1, 1));
    w.controle.ciclo()->TiqueEsperando();
    FakeMediaBackend* fake = FakeMediaBackend::last();
    QVERIFY(fake);
    QCOMPARE(w.controle.ultimaChamada(), 5);
    QCOMPARE(w.controle.qtdeAlerta(), 1);
    QCOMPARE(fake->playCount(), 1);
    QCOMPARE(fake->currentFile(), som);

    QSignalSpy avisos(w.controle.player(), &TMediaPlayer::Notify);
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
    w.controle.ciclo()->TiqueEsperando();
    QCOMPARE(fake->playCount(), qtde);
}

void TstPanelDb::novaChamadaCortaASequencia()
{
    QTemporaryDir dir;
    const QString som = dir.filePath(QStringLiteral("ding.wav"));
    QFile f(som);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    FakeMediaBackend::install();
    md->iPNL_QTDEALERTA = 3;
    PainelBanco::Chamar(*fb, 5, "50", "ANA");

    Painel w(*origem, CadastroDe(*md));
    w.controle.setAlerta(som);
    w.controle.ciclo()->setSql(MontarSQLConsulta(1, 1));
    PainelBanco::UmaConsultaEsperando(w); // ticks by hand here
    FakeMediaBackend* fake = FakeMediaBackend::last();
    QSignalSpy avisos(w.controle.player(), &TMediaPlayer::Notify);
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    QTRY_COMPARE(avisos.count(), 1);
    QCOMPARE(fake->playCount(), 2);
    QVERIFY(fake->isPlaying()); // the second play runs

    PainelBanco::Chamar(*fb, 6, "51", "BIA");
    fake->clearCalls();
    PainelBanco::UmaConsultaEsperando(w);
    // The sound stopped at once and the new call's sequence began from the start.
    QCOMPARE(
        fake->log(), (QStringList { "close " + som, "open " + som, "play " + som + " start" }));
    QCOMPARE(w.controle.ultimaChamada(), 6);
    QCOMPARE(w.controle.qtdeAlerta(), 1);

    // The stopped playback's own notification comes after the restart and counts as
    // one play of the new sequence without playing.
    QTRY_COMPARE(avisos.count(), 2);
    QCOMPARE(w.controle.player()->NotifyValue(), TMPNotifyValues::nvAborted);
    QCOMPARE(w.controle.qtdeAlerta(), 2);
    QCOMPARE(fake->playCount(), 1);
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    QTRY_COMPARE(avisos.count(), 3);
    QCOMPARE(fake->playCount(), 2);
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    QTRY_COMPARE(avisos.count(), 4);
    QCOMPARE(fake->playCount(), 2);
    QCOMPARE(w.controle.qtdeAlerta(), 3);
}

// The close question runs its own loop: behind it the poll goes on, a new call is
// shown and its alert starts; a refusal leaves the panel up and disarmed.
void TstPanelDb::consultaSegueSobAPerguntaDeSaida()
{
    QTemporaryDir dir;
    const QString som = dir.filePath(QStringLiteral("ding.wav"));
    QFile f(som);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    FakeMediaBackend::install();
    md->iPNL_QTDEALERTA = 1;
    ContextoAtual().respostaCaixa = ([this](const Boxes::Event& e) -> std::optional<int> {
        caixas << e;
        if (e.kind == Boxes::Kind::Confirmar)
            return std::nullopt; // the real window, with its own loop
        return 1;
    });
    PainelBanco::Chamar(*fb, 1, "10", "ANA");

    Painel w(*origem, CadastroDe(*md));
    w.controle.setAlerta(som);
    w.controle.ciclo()->setSql(MontarSQLConsulta(1, 1));
    w.controle.ciclo()->TiqueEsperando();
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
    QVERIFY(tocadasSobAPergunta > tocadasAntes);
    QCOMPARE(w.controle.ultimaChamada(), 2);
    QVERIFY(!w.controle.saidaArmada());
    QVERIFY(w.janela.isVisible());
    QCOMPARE(caixas.size(), 1);
    QCOMPARE(caixas.first().text, QStringLiteral("Deseja fechar o painel de senha?"));
}

void TstPanelDb::alertaSemArquivo()
{
    FakeMediaBackend::install();
    md->iPNL_QTDEALERTA = 2;
    const QString som = QDir::tempPath() + QStringLiteral("/vps-nao-existe/ding.wav");
    PainelBanco::Chamar(*fb, 1, "10", "ANA");
    PainelBanco::Chamar(*fb, 2, "11", "BIA");

    Painel w(*origem, CadastroDe(*md));
    w.controle.setAlerta(som);
    w.controle.ciclo()->setSql(MontarSQLConsulta(1, 1));
    // The start's first poll reports it in its box, once the call is shown, and goes on.
    w.controle.ConsultaInicial();
    QVERIFY(w.controle.ciclo()->timer()->isActive());
    QCOMPARE(w.controle.ultimaChamada(), 2);
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("11"));
    QCOMPARE(w.janela.lblInfAdicional()->text(), QStringLiteral("BIA"));
    QCOMPARE(w.controle.qtdeAlerta(), 0);
    QCOMPARE(caixas.size(), 1);
    QCOMPARE(caixas.first().kind, Boxes::Kind::Error);
    QCOMPARE(caixas.first().text, FakeMediaBackend::missingFileText());
    caixas.clear();

    // From the timer: reported once; the same call is not tried again.
    PainelBanco::Chamar(*fb, 3, "12", "CAIO");
    QTRY_COMPARE(caixas.size(), 1);
    QCOMPARE(caixas.first().kind, Boxes::Kind::Error);
    QCOMPARE(caixas.first().text, FakeMediaBackend::missingFileText());
    QCOMPARE(w.controle.ultimaChamada(), 3);
    QTRY_COMPARE(w.janela.lblSenha2()->text(), QStringLiteral("11"));
    QCOMPARE(caixas.size(), 1);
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
    FakeMediaBackend::install();
    origem.reset();
    Encerrar();
    fb.reset();
    fb = std::make_unique<FbFixture>(PainelBanco::TabelaSenha(true));
    QVERIFY2(fb->ok(), qPrintable(fb->error()));
    NovoModulo();
    md->sPNL_CORFONTETEXTO = QStringLiteral("clWhite");
    fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 7, '41', 'ANA')"));

    QTemporaryDir dir;
    const QString som = dir.filePath(QStringLiteral("ding.wav"));
    QFile f(som);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    Painel w(*origem, CadastroDe(*md));
    if (comSom)
        w.controle.setAlerta(som);
    w.controle.ciclo()->setSql(MontarSQLConsulta(1, 1));
    w.controle.ciclo()->TiqueEsperando();
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("41"));
    QCOMPARE(w.controle.ultimaChamada(), comSom ? 7 : 0);
    caixas.clear();

    fb->exec(QStringLiteral("INSERT INTO SENHA VALUES (1, 1, 3000000000, '42', 'BIA')"));
    QTRY_COMPARE(w.janela.lblSenha1()->text(), QStringLiteral("42"));
    QCOMPARE(w.janela.lblInfAdicional()->text(), QStringLiteral("BIA"));
    if (comSom) {
        QTRY_VERIFY(!caixas.isEmpty());
        QCOMPARE(caixas.first().kind, Boxes::Kind::Error);
        QCOMPARE(caixas.first().text, QStringLiteral("'3000000000' is not a valid integer value."));
        QCOMPARE(w.controle.ultimaChamada(), 7);
        QCOMPARE(FakeMediaBackend::last()->playCount(), 1); // the first call's only
        // the tick ended at the alert check, before slot 2 took the older call
        QCOMPARE(w.janela.lblSenha2()->text(), QString());
    } else {
        QCOMPARE(w.janela.lblSenha2()->text(), QStringLiteral("41"));
        QCOMPARE(w.controle.ultimaChamada(), 0);
        // two more ticks: still no box
        QSignalSpy spy(w.controle.ciclo()->timer(), &QTimer::timeout);
        QTRY_VERIFY(spy.size() >= 2);
        QVERIFY(caixas.isEmpty());
    }
}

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
    QTemporaryDir dir;
    const QString pasta = dir.path() + QStringLiteral("/PainelSenha/Imagem/");
    QVERIFY(QDir().mkpath(pasta));
    QImage fundo(320, 200, QImage::Format_RGB32);
    fundo.fill(Qt::darkBlue);
    QVERIFY(fundo.save(pasta + QStringLiteral("FUNDO.JPG"), "JPEG"));
    ContextoAtual().caminhoExecutavel
        = ([&dir] { return dir.path() + QStringLiteral("/VornPainelSenha"); });
    md->sPNL_IMAGEM = QStringLiteral("FUNDO.JPG");
    md->sPNL_ALERTA = QStringLiteral("   ");
    md->sPNL_CORFONTETEXTO = QStringLiteral("clYellow");
    PainelBanco::Chamar(*fb, 1, "77", "ANA");

    struct Visto {
        bool existe = false, visivel = false, timer = false, fundo = false;
        QString senha, alerta, sql;
        QColor cor;
        QSize tamanho;
    } visto;
    const auto sonda = PainelBanco::AoExibir([&visto](TfrmPainelSenha& w) {
        visto = { true, w.isVisible(), PainelBanco::ControleDe(&w)->ciclo()->timer()->isActive(),
            !w.imgBackground()->isEmpty(), w.lblSenha1()->text(),
            PainelBanco::ControleDe(&w)->alerta(), PainelBanco::ControleDe(&w)->ciclo()->sql(),
            w.lblTraco()->palette().color(QPalette::WindowText), w.size() };
        w.close();
    });
    PainelBanco::ExibirAteFechar(*origem, CadastroDe(*md));

    QVERIFY(PainelBanco::PainelAberto() == nullptr);
    int mensagens = 0;
    for (const Boxes::Event& e : caixas) {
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
    QVERIFY(visto.alerta.isEmpty());
    QCOMPARE(visto.sql, MontarSQLConsulta(1, 1));
    QCOMPARE(visto.cor, QColor(0xFF, 0xFF, 0x00));
    QCOMPARE(visto.tamanho, tela);
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TstPanelDb::exibirFormPrimeiroTiqueFalha()
{
    NoTrabalhador([this](ConexaoBanco& c) {
        c.db.DatabaseName = fb->databaseName() + QStringLiteral(".nao-existe");
    });
    QVERIFY_THROWS_EXCEPTION(Exception, PainelBanco::ExibirAteFechar(*origem, CadastroDe(*md)));
    QVERIFY(PainelBanco::PainelAberto() == nullptr);
    QVERIFY(!caixas.isEmpty()); // the database layer's own message
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Media folders and files copied from Windows in another letter case than the
// registration row names them.
void TstPanelDb::midiaCopiadaDoWindows()
{
    FakeMediaBackend::install();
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
    QString alerta;
    QString tocado;
    const auto sonda = PainelBanco::AoExibir([&](TfrmPainelSenha& w) {
        fundoCarregado = !w.imgBackground()->isEmpty();
        alerta = PainelBanco::ControleDe(&w)->alerta();
        if (FakeMediaBackend* fake = FakeMediaBackend::last())
            tocado = fake->currentFile();
        w.close();
    });
    PainelBanco::ExibirAteFechar(*origem, CadastroDe(*md));

    QVERIFY(caixas.isEmpty());
    QVERIFY(fundoCarregado);
    QCOMPARE(alerta, som);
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
    md->recursos.bUmaPorVez = umaPorVez;
    PainelBanco::Chamar(*fb, 1, "101", "ANA");
    PainelBanco::Chamar(*fb, 2, "102", QString());
    PainelBanco::Chamar(*fb, 3, "103", QStringLiteral("BIA"));
    PainelBanco::Chamar(*fb, 4, "104", QStringLiteral("CAIO"));
    ResultadoConsulta r;
    NoTrabalhador([&r, umaPorVez](ConexaoBanco& c) {
        r = LerConsulta(c.db, MontarSQLConsulta(1, 1), umaPorVez);
    });
    QVERIFY(r.ok());
    QCOMPARE(int(r.linhas().size()), 4);
    QStringList vistas;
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
    QDateTime agora(QDate(2026, 12, 17), QTime(12, 0));
    ContextoAtual().agora = [&agora] { return agora; };
    md->recursos.bUmaPorVez = true;
    md->recursos.iSegundosPorChamada = 2;
    origem = std::make_unique<OrigemConsultaBanco>(*cliente, md->recursos.bUmaPorVez);
    PainelBanco::Chamar(*fb, 1, "100", "ZECA");
    Painel w(*origem, CadastroDe(*md));
    w.setRecursos(md->recursos);
    w.controle.ciclo()->setSql(MontarSQLConsulta(1, 1));
    PainelBanco::UmaConsultaEsperando(w);
    QCOMPARE(w.janela.lblSenha1()->text(), QStringLiteral("100"));

    const QStringList nomes { "ANA", "BIA", "CAIO", "DAVI", "EVA" };
    for (int i = 0; i < nomes.size(); ++i)
        PainelBanco::Chamar(*fb, 2 + i, QString::number(101 + i), nomes[i]);
    QStringList vistas;
    for (int vez = 0; vez < 12 && w.controle.fila(); ++vez) {
        if (vez % 2 == 0) {
            PainelBanco::UmaConsultaEsperando(w); // polls go on during the turns
        } else {
            w.controle.VezDaFila();
        }
        const QString tela
            = w.janela.lblSenha1()->text() + QLatin1Char(' ') + w.janela.lblInfAdicional()->text();
        if (vistas.isEmpty() || vistas.last() != tela)
            vistas << tela;
        agora = agora.addSecs(1);
    }
    QCOMPARE(vistas, (QStringList { "101 ANA", "102 BIA", "103 CAIO", "104 DAVI", "105 EVA" }));
    QCOMPARE(w.controle.fila()->Pendentes(), 0);
}

QTEST_MAIN(TstPanelDb)
#include "tst_panel_db.moc"
