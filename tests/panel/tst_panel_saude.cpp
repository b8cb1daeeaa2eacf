// What the panel tells the health registry that the status endpoint reports: how each
// poll went, the state, the strip's text, new calls and alert sound problems. A
// stand-in poll source, the fake audio back end, no database.
#include "app/ObservadorServico.h"
#include "common/Contexto.h"
#include "common/Exceptions.h"
#include "common/Recursos.h"
#include "common/Saude.h"
#include "panel/FaixaStatus.h"
#include "panel/FilaChamadas.h"
#include "panel/Painel.h"
#include "support/BancadaPainel.h"
#include "support/FakeMediaBackend.h"
#include "support/OrigemSimulada.h"

#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <optional>

namespace
{

enum class Retorno { Chamadas, LinkPerdido, ErroBanco, Excecao };

class OrigemPorTipo : public OrigemSimulada
{
public:
    ::Retorno tipo = ::Retorno::Chamadas;
    int32_t seq = 10;
    OrigemPorTipo()
    {
        gerar = [this](const QString&) { return Gerar(); };
    }
    ResultadoConsulta Gerar()
    {
        switch (tipo) {
        case ::Retorno::Chamadas:
            return ResultadoConsulta::Linhas(
                { { QString::number(seq), QStringLiteral("ANA"), seq, {} } });
        case ::Retorno::LinkPerdido:
            return ResultadoConsulta::Falha(FalhaConsulta::LinkPerdido, 335544726,
                QStringLiteral("Error reading data from the connection"));
        case ::Retorno::ErroBanco:
            return ResultadoConsulta::Falha(
                FalhaConsulta::ErroBanco, 335544569, QStringLiteral("Dynamic SQL Error"));
        case ::Retorno::Excecao:
            break;
        }
        throw Exception(QStringLiteral("biblioteca do cliente ausente"));
    }
};

quint64 Falhas(const FotoSaude& f, FalhaConsulta tipo)
{
    for (size_t k = 0; k < kFalhasConsulta.size(); ++k) {
        if (kFalhasConsulta[k] == tipo)
            return f.falhas[k];
    }
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(Retorno)

class TstPanelSaude : public QObject
{
    Q_OBJECT
    std::optional<BancadaPainel> m_bancada;
    OrigemPorTipo m_origem;
    ObservadorServico m_observador; // the program's: the figures reach the registry
    Painel* m_painel = nullptr;

    void Consultar() { QVERIFY(m_bancada->Consultar()); }
    // The panel built again from the bench's registration, and the calls of its start.
    void Montar()
    {
        m_painel = &m_bancada->MontarPainel(m_origem);
        Consultar();
    }

private slots:
    void init();
    void cleanup();
    void consulta_data();
    void consulta();
    void chamadasNovas();
    void problemasDoAlerta();
    void telaInformada();
    void telaComFila();
};

void TstPanelSaude::init()
{
    m_bancada.emplace();
    m_bancada->observador.alem = &m_observador;
    m_origem.tipo = Retorno::Chamadas;
    m_origem.seq = 10;
    CadastroPainel& cadastro = m_bancada->cadastro;
    cadastro.iLojaPadrao = 1;
    cadastro.iPNL_CODIGO = 1;
    cadastro.iPNL_QTDEALERTA = 1;
    cadastro.recursos.bSemOperador = true;
    Montar();
}

void TstPanelSaude::cleanup()
{
    m_painel = nullptr;
    m_bancada.reset();
}

void TstPanelSaude::consulta_data()
{
    QTest::addColumn<Retorno>("resposta");
    QTest::addColumn<FalhaConsulta>("falha");
    QTest::addColumn<EstadoPainel>("estado");
    QTest::newRow("respondeu") << Retorno::Chamadas << FalhaConsulta::Nenhuma
                               << EstadoPainel::Exibindo;
    QTest::newRow("link perdido") << Retorno::LinkPerdido << FalhaConsulta::LinkPerdido
                                  << EstadoPainel::ConexaoPerdida;
    QTest::newRow("erro do banco")
        << Retorno::ErroBanco << FalhaConsulta::ErroBanco << EstadoPainel::ConexaoPerdida;
    QTest::newRow("exceção") << Retorno::Excecao << FalhaConsulta::ErroBanco
                             << EstadoPainel::ConexaoPerdida;
}

void TstPanelSaude::consulta()
{
    QFETCH(Retorno, resposta);
    QFETCH(FalhaConsulta, falha);
    QFETCH(EstadoPainel, estado);

    const FotoSaude antes = SaudePainel().Foto();
    m_origem.tipo = resposta;
    Consultar();
    const FotoSaude depois = SaudePainel().Foto();

    QCOMPARE(depois.consultas, antes.consultas + 1);
    for (FalhaConsulta f : kFalhasConsulta)
        QCOMPARE(Falhas(depois, f), Falhas(antes, f) + (f == falha ? 1 : 0));
    QCOMPARE(depois.estado, estado);
    // The strip and its text, as on screen.
    QCOMPARE(depois.faixaVisivel, !m_painel->janela.faixaStatus()->isHidden());
    QCOMPARE(depois.faixaVisivel, falha != FalhaConsulta::Nenhuma);
    if (depois.faixaVisivel)
        QCOMPARE(depois.textoFaixa, m_painel->janela.faixaStatus()->text());
    if (falha == FalhaConsulta::Nenhuma)
        QVERIFY(depois.houveConsultaBoa);

    // The next answer brings the panel back.
    m_origem.tipo = Retorno::Chamadas;
    Consultar();
    QCOMPARE(SaudePainel().Foto().estado, EstadoPainel::Exibindo);
    QVERIFY(!SaudePainel().Foto().faixaVisivel);
}

void TstPanelSaude::chamadasNovas()
{
    // The calls of the start are no news; a new SEN_SEQ is, once.
    const quint64 antes = SaudePainel().Foto().chamadasExibidas;
    Consultar();
    QCOMPARE(SaudePainel().Foto().chamadasExibidas, antes);
    m_origem.seq = 11;
    Consultar();
    Consultar();
    QCOMPARE(m_painel->janela.lblSenha1()->text(), QStringLiteral("11"));
    const FotoSaude f = SaudePainel().Foto();
    QCOMPARE(f.chamadasExibidas, antes + 1);
    QVERIFY(qAbs(f.ultimaChamadaEpoca - double(QDateTime::currentMSecsSinceEpoch()) / 1000) < 60);
}

void TstPanelSaude::problemasDoAlerta()
{
    // A missing sound file: written to the log once, counted every time.
    m_bancada->Som(QStringLiteral("ding.wav"), false);
    Montar();
    const quint64 antes = SaudePainel().Foto().problemasAlerta;
    for (int32_t seq = 20; seq < 23; ++seq) {
        m_origem.seq = seq;
        Consultar();
    }
    QCOMPARE(SaudePainel().Foto().problemasAlerta, antes + 3);
}

void TstPanelSaude::telaInformada()
{
    // What the big label shows, as it shows it, and the newest call read.
    m_origem.seq = 30;
    Consultar();
    FotoSaude f = SaudePainel().Foto();
    QVERIFY(f.telaConhecida);
    QCOMPARE(f.tela.seqExibida, std::optional<qint64>(30));
    QCOMPARE(m_painel->janela.lblSenha1()->text(), QStringLiteral("30"));
    QCOMPARE(f.tela.numeroExibido, m_painel->janela.lblSenha1()->text());
    QCOMPARE(f.tela.seqLida, std::optional<qint64>(30));
    QCOMPARE(f.tela.msPrazoAtraso, PrazoAtrasoMs(false));
    QCOMPARE(f.tela.largura, m_painel->janela.width());
    QCOMPARE(f.tela.altura, m_painel->janela.height());
    QCOMPARE(f.tela.escala, 1.0);
    QVERIFY(!f.tela.faixaVisivel);
    QVERIFY(!f.chamadaAtrasada);

    // A failed poll: the strip is up, the call stays.
    m_origem.tipo = Retorno::LinkPerdido;
    Consultar();
    f = SaudePainel().Foto();
    QVERIFY(f.tela.faixaVisivel);
    QCOMPARE(f.tela.numeroExibido, QStringLiteral("30"));
    QVERIFY(!f.tela.telaAusente);

    // Its screen gone, the panel still polls and the registry says where it is.
    m_painel->janela.MarcarTelaAusente(true);
    QVERIFY(SaudePainel().Foto().tela.telaAusente);
    m_origem.tipo = Retorno::Chamadas;
    m_origem.seq = 31;
    Consultar();
    f = SaudePainel().Foto();
    QVERIFY(f.tela.telaAusente);
    QCOMPARE(f.tela.numeroExibido, QStringLiteral("31"));
    m_painel->janela.MarcarTelaAusente(false);
    QVERIFY(!SaudePainel().Foto().tela.telaAusente);

    // Never shown: neither exposed nor counted as kept off the screen.
    QVERIFY(!f.tela.visivel);
    QVERIFY(!f.tela.exposta);
    QCOMPARE(f.segundosSemExposicao, 0.0);

    // Painted once on screen, exposed on the platform's output; hidden, no longer exposed.
    const double antes = f.pinturaEpoca;
    m_painel->janela.show();
    QTRY_VERIFY(SaudePainel().Foto().pinturaEpoca > antes);
    QTRY_VERIFY(SaudePainel().Foto().tela.exposta);
    f = SaudePainel().Foto();
    QVERIFY(f.tela.visivel);
    QCOMPARE(f.tela.saida, m_painel->janela.screen()->name());
    QCOMPARE(f.estado, EstadoPainel::Exibindo);
    m_painel->janela.hide();
    QTRY_VERIFY(!SaudePainel().Foto().tela.exposta);
    QVERIFY(!SaudePainel().Foto().tela.visivel);
}

void TstPanelSaude::telaComFila()
{
    // Calls one at a time: the call in its turn is what shows, the newest is what was
    // read, and the allowance is the turns'.
    Recursos r;
    r.bUmaPorVez = true;
    r.bSemOperador = true;
    m_bancada->cadastro.recursos = r;
    m_painel = &m_bancada->MontarPainel(m_origem);
    const auto gerar = m_origem.gerar;
    std::vector<LinhaSenha> linhas { { QStringLiteral("20"), QString(), 20 } };
    m_origem.gerar = [&linhas](const QString&) { return ResultadoConsulta::Linhas(linhas); };
    Consultar();
    linhas.clear();
    for (int32_t seq = 24; seq >= 20; --seq)
        linhas.push_back({ QString::number(seq), QString(), seq });
    Consultar();
    m_origem.gerar = gerar;

    const FotoSaude f = SaudePainel().Foto();
    QCOMPARE(m_painel->janela.lblSenha1()->text(), QStringLiteral("21"));
    QCOMPARE(f.tela.numeroExibido, QStringLiteral("21"));
    QCOMPARE(f.tela.seqExibida, std::optional<qint64>(21));
    QCOMPARE(f.tela.seqLida, std::optional<qint64>(24));
    QCOMPARE(f.tela.msPrazoAtraso, PrazoAtrasoMs(true));
    QVERIFY(!f.chamadaAtrasada); // its turn has just begun
}

QTEST_MAIN(TstPanelSaude)
#include "tst_panel_saude.moc"
