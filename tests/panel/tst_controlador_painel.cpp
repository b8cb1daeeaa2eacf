// The panel's controller without a window: what each outcome of a poll and a new call
// lead to, with and without an operator, and the exit gesture, over a recording view,
// a stand-in poll source and a fake audio back end.
#include "common/Exceptions.h"
#include "common/Registro.h"
#include "panel/ControladorPainel.h"
#include "support/BancadaPainel.h"
#include "support/FakeMediaBackend.h"
#include "support/OrigemSimulada.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <optional>

class TstControladorPainel : public QObject
{
    Q_OBJECT
    std::optional<BancadaPainel> m_bancada;

private slots:
    void init();
    void cleanup();
    void desfecho_data();
    void desfecho();
    void chamadaNova_data();
    void chamadaNova();
    void consultaInicial_data();
    void consultaInicial();
    void faixaSoQuandoMuda();
    void destaqueSoDaChamadaNova_data();
    void destaqueSoDaChamadaNova();
    void gestoFechaAJanela();
};

void TstControladorPainel::init()
{
    m_bancada.emplace();
    m_bancada->cadastro.iPNL_QTDEALERTA = 2;
}

void TstControladorPainel::cleanup()
{
    m_bancada.reset();
}

namespace
{
QString NomeDecisao(DecisaoCiclo d)
{
    switch (d) {
    case DecisaoCiclo::Exibida:
        return QStringLiteral("Exibida");
    case DecisaoCiclo::FalhaTratada:
        return QStringLiteral("FalhaTratada");
    case DecisaoCiclo::PrazoPassou:
        return QStringLiteral("PrazoPassou");
    case DecisaoCiclo::PedidoEmCurso:
        return QStringLiteral("PedidoEmCurso");
    case DecisaoCiclo::AguardaOperador:
        return QStringLiteral("AguardaOperador");
    case DecisaoCiclo::EsperaTentou:
        return QStringLiteral("EsperaTentou");
    }
    return QString();
}
} // namespace

void TstControladorPainel::desfecho_data()
{
    // `caso`: what the poll's source gives: "linhas" a new call, "recusa" the engine's
    // refusal, "sem texto" a lost link without a message, "pedido" a request that
    // raised, "prazo" an answer past its deadline, "seq" a SEN_SEQ that cannot be read,
    // "alerta" a new call whose sound file is missing.
    // `mostrado`: what the window is told and the boxes ("caixa <kind>: <text>"), in
    // order; `registro`: the log's lines (a trailing * matches any end);
    // `decisoes`: what the watchers hear (with "atuais": the calls shown are current).
    QTest::addColumn<bool>("semOperador");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QStringList>("mostrado");
    QTest::addColumn<QStringList>("registro");
    QTest::addColumn<QStringList>("decisoes");
    QTest::addColumn<int>("falha"); // FalhaConsulta, as the health figures hear it

    const QString campo = QStringLiteral("caixa Error: Field 'SEN_SENHA' not found.");
    const QString seq = QStringLiteral("'3000000000' is not a valid integer value");
    const QStringList aguardaRelato { "AguardaOperador atuais", "AguardaOperador antigas" };
    const QStringList aguardaFalha { "AguardaOperador antigas", "AguardaOperador antigas" };
    const QString semConexao = QString::fromUtf8("Sem conexão com o servidor – tentando novamente");
    const QString perdida = QString::fromUtf8("Conexão com o servidor perdida: ");
    const int nenhuma = int(FalhaConsulta::Nenhuma);
    const int banco = int(FalhaConsulta::ErroBanco);

    QTest::newRow("operator, rows")
        << false << "linhas" << QStringList { "chamadas 5 15" } << QStringList {}
        << QStringList { "AguardaOperador atuais", "Exibida atuais" } << nenhuma;
    QTest::newRow("operator, refused")
        << false << "recusa"
        << QStringList { "caixa Plain: Erro: -902\rsem servidor", "recusa", campo }
        << QStringList {} << aguardaFalha << banco;
    QTest::newRow("operator, link lost without a message")
        << false << "sem texto" << QStringList { "caixa Plain: Erro: 0\r", "recusa", campo }
        << QStringList {} << aguardaFalha << int(FalhaConsulta::LinkPerdido);
    // Raised before anything on the display changed.
    QTest::newRow("operator, the request raised")
        << false << "pedido" << QStringList { "caixa Error: pedido recusado pela origem." }
        << QStringList {} << aguardaFalha << banco;
    QTest::newRow("operator, deadline")
        << false << "prazo"
        << QStringList { QString::fromUtf8("caixa Plain: O servidor não respondeu"), "recusa",
               campo }
        << QStringList {} << aguardaFalha << int(FalhaConsulta::PrazoEsgotado);
    // The big number first, then the box; the other slots keep what they had.
    QTest::newRow("operator, unreadable SEN_SEQ")
        << false << "seq" << QStringList { "chamadas 1 15", "caixa Error: " + seq + "." }
        << QStringList {} << aguardaRelato << nenhuma;
    QTest::newRow("operator, the alert cannot start")
        << false << "alerta"
        << QStringList { "chamadas 1 15", "caixa Error: " + FakeMediaBackend::missingFileText() }
        << QStringList {} << aguardaRelato << nenhuma;

    QTest::newRow("unattended, rows")
        << true << "linhas" << QStringList { "chamadas 5 15" } << QStringList {}
        << QStringList { "Exibida atuais" } << nenhuma;
    QTest::newRow("unattended, refused")
        << true << "recusa" << QStringList { "faixa " + semConexao }
        << QStringList { perdida + "sem servidor" } << QStringList { "FalhaTratada antigas" }
        << banco;
    QTest::newRow("unattended, link lost without a message")
        << true << "sem texto" << QStringList { "faixa " + semConexao }
        << QStringList { perdida + "erro do banco de dados" }
        << QStringList { "FalhaTratada antigas" } << int(FalhaConsulta::LinkPerdido);
    QTest::newRow("unattended, the request raised")
        << true << "pedido" << QStringList { "faixa " + semConexao }
        << QStringList { perdida + "pedido recusado pela origem" }
        << QStringList { "FalhaTratada antigas" } << banco;
    QTest::newRow("unattended, deadline")
        << true << "prazo" << QStringList { "faixa " + semConexao }
        << QStringList { perdida + QString::fromUtf8("O servidor não respondeu") }
        << QStringList { "PrazoPassou antigas" } << int(FalhaConsulta::PrazoEsgotado);
    QTest::newRow("unattended, unreadable SEN_SEQ")
        << true << "seq" << QStringList { "chamadas 1 15" }
        << QStringList { "Erro na consulta: " + seq } << QStringList { "Exibida atuais" }
        << nenhuma;
    QTest::newRow("unattended, the alert cannot start")
        << true << "alerta" << QStringList { "chamadas 5 15" } << QStringList { "Alerta sonoro *" }
        << QStringList { "Exibida atuais" } << nenhuma;
}

// Each outcome of a poll, turned by the controller into what the window shows and, with
// an operator, its boxes, without one the status strip and the log.
void TstControladorPainel::desfecho()
{
    QFETCH(bool, semOperador);
    QFETCH(QString, caso);
    QFETCH(QStringList, registro);
    QTemporaryDir pastaRegistro;
    const QString arquivoRegistro = pastaRegistro.filePath(QStringLiteral("VornPainelSenha.log"));
    AbrirArquivoRegistro(arquivoRegistro);
    OrigemSimulada& origem = m_bancada->origem;
    BancadaPainel& b = *m_bancada;
    VistaGravadaPainel& vista = b.vista;
    b.cadastro.recursos.bSemOperador = semOperador;
    b.Som(
        caso == QLatin1String("alerta") ? QStringLiteral("nenhum.wav") : QStringLiteral("ding.wav"),
        caso != QLatin1String("alerta"));
    b.MontarControlador(origem);
    b.caixas.aoAbrir = [&vista](const Boxes::Event& e) {
        const QString tipo = e.kind == Boxes::Kind::Plain ? QStringLiteral("Plain")
            : e.kind == Boxes::Kind::Error                ? QStringLiteral("Error")
                                                          : QStringLiteral("?");
        vista.pedidos << QStringLiteral("caixa %1: %2").arg(tipo, e.text);
    };
    if (caso == QLatin1String("recusa"))
        origem.Falhar(FalhaConsulta::ErroBanco, -902, QStringLiteral("sem servidor"));
    else if (caso == QLatin1String("sem texto"))
        origem.Falhar(FalhaConsulta::LinkPerdido);
    else if (caso == QLatin1String("pedido"))
        origem.falharPedido = true;
    else if (caso == QLatin1String("prazo"))
        origem.Falhar(
            FalhaConsulta::PrazoEsgotado, 0, QString::fromUtf8("O servidor não respondeu"));
    else if (caso == QLatin1String("seq"))
        origem.Linhas({ { QStringLiteral("15"), QStringLiteral("ANA"), 7,
            std::make_exception_ptr(
                EConvertError(QStringLiteral("'3000000000' is not a valid integer value"))) } });
    else
        origem.Mostrar(7, { "15", "14" }, QStringLiteral("ANA"));

    QVERIFY(b.Consultar()); // the timer on again once it was all shown
    FecharArquivoRegistro();

    QTEST(vista.pedidos, "mostrado");
    const QStringList linhas = TestEnv::LinhasDoRegistro(arquivoRegistro);
    QCOMPARE(linhas.size(), registro.size());
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (registro[i].endsWith(QLatin1Char('*')))
            QVERIFY2(linhas[i].startsWith(registro[i].chopped(1)), qPrintable(linhas[i]));
        else
            QCOMPARE(linhas[i], registro[i]);
    }
    QStringList decisoes;
    for (const auto& [d, bAtuais] : std::as_const(b.observador.decisoes))
        decisoes << NomeDecisao(d)
                + (bAtuais ? QStringLiteral(" atuais") : QStringLiteral(" antigas"));
    QTEST(decisoes, "decisoes");
    QCOMPARE(b.observador.consultas.size(), 1);
    QTEST(int(b.observador.consultas.first()), "falha");
}

void TstControladorPainel::chamadaNova_data()
{
    QTest::addColumn<bool>("semOperador");
    QTest::addColumn<bool>("somExiste");
    QTest::addColumn<bool>("relatado"); // the error report's box follows the big number
    QTest::addColumn<int>("atualizados"); // slots the window is told to update
    QTest::addColumn<bool>("tocou");
    QTest::newRow("with operator, the alert plays") << false << true << false << 5 << true;
    // The big number shows, the rest of the row keeps what it had, the error report
    // follows.
    QTest::newRow("with operator, the alert cannot start") << false << false << true << 1 << false;
    QTest::newRow("without operator, the alert plays") << true << true << false << 5 << true;
    // Nobody to tell: the log has it, the panel goes on as if it had played.
    QTest::newRow("without operator, the alert cannot start")
        << true << false << false << 5 << false;
}

void TstControladorPainel::chamadaNova()
{
    QFETCH(bool, semOperador);
    QFETCH(bool, somExiste);
    OrigemSimulada& origem = m_bancada->origem;
    BancadaPainel& b = *m_bancada;
    const VistaGravadaPainel& vista = b.vista;
    const ObservadorGravado& observador = b.observador;
    b.cadastro.recursos.bSemOperador = semOperador;
    b.Som(somExiste ? QStringLiteral("ding.wav") : QStringLiteral("nenhum.wav"), somExiste);
    b.MontarControlador(origem);

    origem.Mostrar(7, { "15", "14", "13" }, QStringLiteral("ANA"));
    QVERIFY(b.Consultar());
    QFETCH(bool, relatado);
    QCOMPARE(b.caixas.size(), relatado ? 1 : 0);
    if (relatado) {
        QCOMPARE(b.caixas.first().kind, Boxes::Kind::Error);
        QCOMPARE(b.caixas.first().text, FakeMediaBackend::missingFileText());
    }
    QFETCH(int, atualizados);
    QCOMPARE(vista.pedidos, QStringList { QStringLiteral("chamadas %1 15").arg(atualizados) });
    QCOMPARE(vista.ultimo.seqExibida, std::optional<qint64>(7));
    QCOMPARE(vista.ultimo.plano.textos[1], QStringLiteral("14"));
    QTEST(FakeMediaBackend::last()->isPlaying(), "tocou");
    QCOMPARE(observador.problemasAlerta > 0, !somExiste);
    QCOMPARE(observador.chamadasExibidas, 0); // the call already there at start
    b.caixas.clear();

    // The same call again (7 is the last one called, whether its alert played or not):
    // shown, not announced, no second alert.
    FakeMediaBackend::last()->clearCalls();
    QVERIFY(b.Consultar());
    QCOMPARE(vista.pedidos.last(), QStringLiteral("chamadas 5 15"));
    QCOMPARE(FakeMediaBackend::last()->playCount(), 0);
    QCOMPARE(observador.chamadasExibidas, 0);
    QVERIFY(b.caixas.isEmpty());

    // A newer call is announced.
    origem.Mostrar(8, { "16", "15", "14", "13" }, QStringLiteral("BIA"));
    QVERIFY(b.Consultar());
    QCOMPARE(vista.ultimo.plano.textos[0], QStringLiteral("16"));
    QCOMPARE(observador.chamadasExibidas, 1);
    QCOMPARE(b.caixas.size(), relatado ? 1 : 0);
    QCOMPARE(FakeMediaBackend::last()->playCount(), somExiste ? 1 : 0);
}

void TstControladorPainel::consultaInicial_data()
{
    QTest::addColumn<bool>("somExiste");
    QTest::addColumn<bool>("pollFalha");
    QTest::addColumn<bool>("levanta"); // reaches the start's own handler
    QTest::addColumn<QList<Boxes::Kind>>("caixas");
    QTest::addColumn<int>("atualizados");
    QTest::newRow("the alert plays") << true << false << false << QList<Boxes::Kind> {} << 5;
    // Reported in its box as at any later poll, the call shown, the cycle goes on.
    QTest::newRow("the alert cannot start")
        << false << false << false << QList { Boxes::Kind::Error } << 1;
    // Not the alert: the start still ends on it, after the poll's own box.
    QTest::newRow("the poll fails") << false << true << true << QList { Boxes::Kind::Plain } << 0;
}

// The start's first poll with an operator and a call already waiting.
void TstControladorPainel::consultaInicial()
{
    QFETCH(bool, somExiste);
    QFETCH(bool, pollFalha);
    QFETCH(QList<Boxes::Kind>, caixas);
    QFETCH(int, atualizados);
    OrigemSimulada& origem = m_bancada->origem;
    BancadaPainel& b = *m_bancada;
    const VistaGravadaPainel& vista = b.vista;
    b.Som(somExiste ? QStringLiteral("ding.wav") : QStringLiteral("nenhum.wav"), somExiste);
    ControladorPainel& controle = b.MontarControlador(origem);
    origem.Mostrar(7, { "15", "14", "13" }, QStringLiteral("ANA"));
    if (pollFalha)
        origem.Falhar(FalhaConsulta::ErroBanco, -902, QStringLiteral("sem servidor"));

    bool levantou = false;
    try {
        controle.ConsultaInicial();
    } catch (const Exception&) {
        levantou = true;
    }
    QTEST(levantou, "levanta");
    QCOMPARE(b.caixas.tipos(), caixas);
    if (!somExiste && !pollFalha)
        QCOMPARE(b.caixas.first().text, FakeMediaBackend::missingFileText());
    if (pollFalha)
        return;
    QCOMPARE(vista.pedidos, QStringList { QStringLiteral("chamadas %1 15").arg(atualizados) });
    QCOMPARE(b.observador.problemasAlerta > 0, !somExiste);

    // The panel goes on: the same call again (7, the last one called), no new box, no
    // alert; a newer call's alert failure is reported in its box again, after the big
    // number.
    b.caixas.clear();
    FakeMediaBackend::last()->clearCalls();
    QVERIFY(b.Consultar());
    QCOMPARE(vista.pedidos.last(), QStringLiteral("chamadas 5 15"));
    QVERIFY(b.caixas.isEmpty());
    QCOMPARE(FakeMediaBackend::last()->playCount(), 0);
    origem.Mostrar(8, { "16", "15", "14", "13" }, QStringLiteral("BIA"));
    QVERIFY(b.Consultar());
    QCOMPARE(vista.pedidos.last(), QStringLiteral("chamadas %1 16").arg(somExiste ? 5 : 1));
    QCOMPARE(b.caixas.size(), somExiste ? 0 : 1);
    if (!somExiste)
        QCOMPARE(b.caixas.first().kind, Boxes::Kind::Error);
}

// Without an operator a failed poll shows the strip once; the next answer hides it
// and the watchers hear each change.
void TstControladorPainel::faixaSoQuandoMuda()
{
    OrigemSimulada& origem = m_bancada->origem;
    BancadaPainel& b = *m_bancada;
    const VistaGravadaPainel& vista = b.vista;
    const ObservadorGravado& observador = b.observador;
    b.cadastro.recursos.bSemOperador = true;
    b.MontarControlador(origem);
    origem.Mostrar(3, { "9" });
    QVERIFY(b.Consultar());
    origem.Falhar(FalhaConsulta::LinkPerdido);
    QVERIFY(b.Consultar());
    origem.Mostrar(4, { "10", "9" });
    QVERIFY(b.Consultar());
    QVERIFY(b.Consultar());
    QCOMPARE(vista.pedidos.size(), 5);
    QVERIFY(vista.pedidos[1].startsWith(QStringLiteral("faixa ")));
    QCOMPARE(vista.pedidos[2], QStringLiteral("sem faixa"));
    QCOMPARE(vista.pedidos[3], QStringLiteral("chamadas 5 10"));
    QCOMPARE(observador.faixas.size(), 2);
    QCOMPARE(observador.faixas.last(), QStringLiteral("-"));
    QVERIFY(b.caixas.isEmpty());
}

void TstControladorPainel::destaqueSoDaChamadaNova_data()
{
    QTest::addColumn<bool>("ligado");
    QTest::addColumn<QStringList>("pedidos");
    // The highlight is asked for before the new call's texts are set, as one change.
    QTest::newRow("on, 4 s") << true
                             << QStringList { "chamadas 5 9", "destacar 4", "chamadas 5 10",
                                    "chamadas 5 10" };
    QTest::newRow("off") << false
                         << QStringList { "chamadas 5 9", "chamadas 5 10", "chamadas 5 10" };
}

// The window is asked to make a call stand out once, when it is new, for the seconds
// of [Recursos]; never the call already there at start.
void TstControladorPainel::destaqueSoDaChamadaNova()
{
    QFETCH(bool, ligado);
    OrigemSimulada& origem = m_bancada->origem;
    BancadaPainel& b = *m_bancada;
    b.cadastro.recursos.bDestaque = ligado;
    b.cadastro.recursos.iDestaqueSegundos = 4;
    b.MontarControlador(origem);
    origem.Mostrar(3, { "9" });
    QVERIFY(b.Consultar());
    origem.Mostrar(4, { "10", "9" });
    QVERIFY(b.Consultar());
    QVERIFY(b.Consultar());
    QTEST(b.vista.pedidos, "pedidos");
}

// The window's corners reach the gesture; a confirmed exit closes the window.
void TstControladorPainel::gestoFechaAJanela()
{
    OrigemSimulada& origem = m_bancada->origem;
    BancadaPainel& b = *m_bancada;
    ControladorPainel& controle = b.MontarControlador(origem);
    b.caixas.Responder(Resposta::Confirmar);
    controle.CantoDireito();
    QVERIFY(b.caixas.isEmpty());
    controle.CantoEsquerdo();
    controle.CantoDireito();
    QCOMPARE(b.caixas.tipos(), QList { Boxes::Kind::Confirmar });
    QCOMPARE(b.vista.pedidos, QStringList { QStringLiteral("fechar") });
    // A window that closes leaves the gesture unarmed: the right corner alone then asks
    // nothing.
    controle.CantoEsquerdo();
    controle.JanelaFechada();
    controle.CantoDireito();
    QCOMPARE(b.caixas.size(), 1);
    controle.CantoEsquerdo();
    controle.CantoDireito();
    QCOMPARE(b.caixas.size(), 2);
}

QTEST_MAIN(TstControladorPainel)
#include "tst_controlador_painel.moc"
