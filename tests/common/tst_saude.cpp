// The health registry and what the status endpoint makes of it: the text exposition
// format (checked by Prometheus's own promtool), the JSON object and label escaping.
#include "common/ExposicaoSaude.h"
#include "common/Saude.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <atomic>
#include <thread>

Q_DECLARE_METATYPE(FotoSaude)

namespace
{

// One sample line: name{labels} value.
struct Amostra {
    QString nome;
    QString rotulos;
    QString valor;
};

// Splits an exposition text into its samples and skips blank and comment lines. A line the pattern
// can't read is kept under the name "<ilegível>", which then fails the prefix check in metricas()
// instead of vanishing unnoticed.
QList<Amostra> Amostras(const QByteArray& texto)
{
    // The braces are optional, since a metric without labels has none. The label part is matched
    // greedily up to the last brace followed by a blank and the value, so a brace inside a label
    // value does not end it early.
    static const QRegularExpression linha(QStringLiteral(R"(^([a-z_]+)(?:\{(.*)\})? (\S+)$)"));
    QList<Amostra> r;
    for (const QByteArray& l : texto.split('\n')) {
        if (l.isEmpty() || l.startsWith('#'))
            continue;
        const auto m = linha.match(QString::fromUtf8(l));
        if (m.hasMatch())
            r.append({ m.captured(1), m.captured(2), m.captured(3) });
        else
            r.append({ QStringLiteral("<ilegível>"), QString::fromUtf8(l), QString() });
    }
    return r;
}

// Gives the value of the first sample whose name and whole label text match exactly, so labels
// must be asked for in the order they are written. "<ausente>" is returned for no match; the tests
// use it to check that a metric was left out.
QString Valor(const QByteArray& texto, const QString& nome, const QString& rotulos = QString())
{
    for (const Amostra& a : Amostras(texto)) {
        if (a.nome == nome && a.rotulos == rotulos)
            return a.valor;
    }
    return QStringLiteral("<ausente>");
}

// The starting point of the rows: just the identity is set, and what the other fields hold is
// FotoSaude's own default. The 7 is the number json() expects under "loja".
FotoSaude Base()
{
    FotoSaude f;
    f.identidade = { QStringLiteral("1.0"), 7, 2, 3, QStringLiteral("dbserver"),
        QStringLiteral("C:\\Zabrel\\Zabrel.fdb") };
    return f;
}

} // namespace

// Two groups of tests share this class. Some fill a FotoSaude by hand and check the text made from
// it; others drive a Saude, mostly with clocks made of lambdas, and check the FotoSaude it gives.
// With the clock under the test's control, limits can be checked to the millisecond without
// waiting.
class TstSaude : public QObject
{
    Q_OBJECT
private slots:
    void metricas_data();
    void metricas();
    void json();
    void escaparRotulo_data();
    void escaparRotulo();
    void registroConta();
    void travamentoDoUltimoMinuto();
    void faixaGuardaUltimoTexto();
    void registroEntreLinhas();
    void chamadaAtrasada_data();
    void chamadaAtrasada();
    void janelaNaoExposta_data();
    void janelaNaoExposta();
};

// Rows build on one another by copying: "perdida" and "tela" start from "exibindo", "vazia",
// "ausente" and "exposta" from "tela", and "escura" from "exposta". A change to an early snapshot
// therefore also changes the rows made from it.
void TstSaude::metricas_data()
{
    QTest::addColumn<FotoSaude>("foto");
    QTest::addColumn<QString>("estado");

    QTest::newRow("início") << Base() << "iniciando";

    FotoSaude aguardando = Base();
    aguardando.estado = EstadoPainel::AguardandoServidor;
    aguardando.segundosDesdeConsultaBoa = 42.5;
    QTest::newRow("aguardando o servidor") << aguardando << "aguardando_servidor";

    FotoSaude exibindo = Base();
    exibindo.estado = EstadoPainel::Exibindo;
    exibindo.houveConsultaBoa = true;
    exibindo.segundosDesdeConsultaBoa = 0.25;
    exibindo.consultas = 3600;
    // These add up to the 3600 polls: 3000 + 500 + 90 + 5 + 3 + 1 + 1. The entries are counts per
    // bucket, not running totals.
    exibindo.duracoes = { 3000, 500, 90, 5, 3, 1, 1, 0, 0, 0, 0, 0 };
    exibindo.somaDuracoesSegundos = 14.375;
    exibindo.chamadasExibidas = 12;
    exibindo.ultimaChamadaEpoca = 1715000000.123;
    exibindo.segundosAtivo = 3605.5;
    exibindo.memoriaResidenteBytes = 73400320;
    exibindo.travamentoGuiSegundos = 0.016;
    QTest::newRow("exibindo") << exibindo << "exibindo";

    FotoSaude perdida = exibindo;
    perdida.estado = EstadoPainel::ConexaoPerdida;
    perdida.segundosDesdeConsultaBoa = 190;
    perdida.falhas = { 1, 185, 4 };
    // This brings the buckets to 3604 while consultas stays 3600, so the row also shows that the
    // histogram's count comes from the buckets and not from the poll counter.
    perdida.duracoes.back() = 4; // four polls over every limit
    perdida.problemasAlerta = 2;
    perdida.textoFaixa = QStringLiteral("Sem conexão com o servidor");
    perdida.faixaVisivel = true;
    QTest::newRow("conexão perdida") << perdida << "conexao_perdida";

    // Label values a monitoring system must read back exactly.
    FotoSaude estranha = Base();
    estranha.identidade.servidor = QStringLiteral("serv\"idor\nnovo");
    estranha.identidade.banco = QStringLiteral("\\\\nas\\Gestão\\Zabrel.fdb");
    estranha.identidade.versao = QString();
    QTest::newRow("rótulos com escapes") << estranha << "iniciando";

    FotoSaude tela = exibindo;
    tela.telaConhecida = true;
    tela.tela.seqExibida = 4711;
    tela.tela.numeroExibido = QStringLiteral("A\"12\n");
    tela.tela.seqLida = 4712;
    tela.tela.faixaVisivel = true;
    tela.tela.largura = 3840;
    tela.tela.altura = 2160;
    tela.tela.escala = 2.8125;
    tela.exibidaEpoca = 1715000000.5;
    tela.chamadaAtrasada = true;
    tela.esperaVisivel = false;
    tela.pinturaEpoca = 1715000001.25;
    QTest::newRow("o que a tela mostra") << tela << "exibindo";
    FotoSaude vazia = tela;
    // Only the sequence numbers are cleared; numeroExibido keeps its text. The number's metric
    // must go missing because no call is shown, not because the text is empty.
    vazia.tela.seqExibida.reset();
    vazia.tela.seqLida.reset();
    vazia.exibidaEpoca = 0;
    vazia.chamadaAtrasada = false;
    vazia.esperaVisivel = true;
    vazia.estado = EstadoPainel::AguardandoServidor;
    QTest::newRow("tela sem chamada") << vazia << "aguardando_servidor";
    FotoSaude ausente = tela;
    ausente.tela.telaAusente = true;
    QTest::newRow("tela desligada") << ausente << "exibindo";
    FotoSaude exposta = tela;
    exposta.tela.visivel = true;
    exposta.tela.exposta = true;
    exposta.tela.saida = QStringLiteral("HDMI-\"1\"");
    QTest::newRow("janela exposta") << exposta << "exibindo";
    FotoSaude escura = exposta;
    escura.tela.exposta = false;
    escura.tela.saida.clear();
    // Set by hand along with the state: TextoMetricas writes what the snapshot says, and the rule
    // that leads from one to the other is tested in janelaNaoExposta().
    escura.segundosSemExposicao = 7.25;
    escura.estado = EstadoPainel::JanelaNaoExposta;
    QTest::newRow("janela não exposta") << escura << "janela_nao_exposta";
}

// Checks one snapshot's text twice over: by promtool for the format, then metric by metric against
// the snapshot. What isn't known must be absent.
void TstSaude::metricas()
{
    QFETCH(FotoSaude, foto);
    QFETCH(QString, estado);
    const QByteArray texto = TextoMetricas(foto);

    // Prometheus's own checker reads it without a complaint.
    const QString promtool = QStandardPaths::findExecutable(QStringLiteral("promtool"));
    // A missing promtool fails the test rather than skipping it, so the format check can't
    // silently drop out.
    QVERIFY2(!promtool.isEmpty(), "promtool (Debian package prometheus) is missing");
    QProcess p;
    p.start(promtool, { QStringLiteral("check"), QStringLiteral("metrics") });
    QVERIFY(p.waitForStarted());
    p.write(texto);
    // promtool reads its standard input to the end, so without this it would go on waiting and the
    // 30 seconds below would run out.
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0,
        (p.readAllStandardOutput() + p.readAllStandardError() + "\n" + texto).constData());

    // Every sample belongs to a family announced with HELP and TYPE before it.
    QSet<QString> anunciadas;
    for (const QByteArray& l : texto.split('\n')) {
        if (l.startsWith("# TYPE "))
            anunciadas.insert(QString::fromUtf8(l.split(' ').value(2)));
    }
    for (const Amostra& a : Amostras(texto)) {
        QVERIFY2(a.nome.startsWith(QLatin1String("vornpainel_")), qPrintable(a.nome));
        QString familia = a.nome;
        // Histogram samples carry a suffix that the TYPE line does not: x_bucket, x_sum and
        // x_count belong to x. The unchanged name is tried too, for a family whose own name ends
        // that way.
        familia.remove(QRegularExpression(QStringLiteral("_(bucket|sum|count)$")));
        QVERIFY2(anunciadas.contains(a.nome) || anunciadas.contains(familia), qPrintable(a.nome));
    }

    // Exactly the state that holds is 1.
    for (EstadoPainel e : kEstadosPainel) {
        const QString nome = QLatin1String(NomeEstado(e));
        // All the states are written, with 1 for the one that holds and 0 for the rest, so a state
        // that has ended is set back to 0 instead of disappearing.
        QCOMPARE(Valor(texto, QStringLiteral("vornpainel_estado"),
                     QStringLiteral("estado=\"%1\"").arg(nome)),
            nome == estado ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // Counters, the histogram (cumulative, +Inf = count) and the times.
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_consultas_total")),
        QString::number(foto.consultas));
    // The failures are stored by position: falhas[k] belongs to kFalhasConsulta[k], so both must
    // keep the same order.
    for (size_t k = 0; k < kFalhasConsulta.size(); ++k)
        QCOMPARE(
            Valor(texto, QStringLiteral("vornpainel_consultas_falhas_total"),
                QStringLiteral("tipo=\"%1\"").arg(QLatin1String(NomeFalha(kFalhasConsulta[k])))),
            QString::number(foto.falhas[k]));
    // Each bucket is written with the sum of those up to it. In the "exibindo" row that gives
    // 3000, 3500, 3590, 3595, 3598, 3599 and then 3600 for the rest.
    quint64 acumulado = 0;
    for (size_t k = 0; k < kLimitesDuracaoConsulta.size(); ++k) {
        acumulado += foto.duracoes[k];
        QCOMPARE(Valor(texto, QStringLiteral("vornpainel_consulta_duracao_seconds_bucket"),
                     QStringLiteral("le=\"%1\"").arg(kLimitesDuracaoConsulta[k])),
            QString::number(acumulado));
    }
    acumulado += foto.duracoes.back();
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_consulta_duracao_seconds_bucket"),
                 QStringLiteral("le=\"+Inf\"")),
        QString::number(acumulado));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_consulta_duracao_seconds_count")),
        QString::number(acumulado));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_consulta_duracao_seconds_sum")).toDouble(),
        foto.somaDuracoesSegundos);
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_consulta_boa_idade_seconds")).toDouble(),
        foto.segundosDesdeConsultaBoa);
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_chamadas_exibidas_total")),
        QString::number(foto.chamadasExibidas));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_ultima_chamada_timestamp_seconds")).toDouble(),
        foto.ultimaChamadaEpoca);
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_alerta_problemas_total")),
        QString::number(foto.problemasAlerta));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_tempo_ativo_seconds")).toDouble(),
        foto.segundosAtivo);

    // What is not known is left out rather than shown as zero.
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_memoria_residente_bytes")),
        foto.memoriaResidenteBytes ? QString::number(*foto.memoriaResidenteBytes)
                                   : QStringLiteral("<ausente>"));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_travamento_gui_maximo_seconds")).toDouble(),
        foto.travamentoGuiSegundos.value_or(0));

    // The identity, escaped as the format says.
    const IdentidadeSaude& id = foto.identidade;
    // Label order and escaping must match the written line exactly, as Valor compares the text as
    // a whole. Server and database go into one arg call, so a "%" and digit in the server's name
    // can't be taken for the next placeholder.
    const QString info = QStringLiteral("versao=\"%1\",loja=\"%2\",painel=\"%3\",terminal=\"%4\","
                                        "servidor=\"%5\",banco=\"%6\"")
                             .arg(EscaparRotulo(id.versao))
                             .arg(id.loja)
                             .arg(id.painel)
                             .arg(id.terminal)
                             .arg(EscaparRotulo(id.servidor), EscaparRotulo(id.banco));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_build_info"), info), QStringLiteral("1"));

    // What the screen holds, once the window has told; what it does not show is left out.
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_espera_visivel")),
        foto.esperaVisivel ? QStringLiteral("1") : QStringLiteral("0"));
    const InformeTela& t = foto.tela;
    // Gives the expected text for a screen metric: the value if the window has reported and this
    // item is known, else the mark for a missing one.
    auto ou = [&](bool conhecido, const QString& valor) {
        return foto.telaConhecida && conhecido ? valor : QStringLiteral("<ausente>");
    };
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_chamada_exibida_seq")),
        ou(bool(t.seqExibida), QString::number(t.seqExibida.value_or(0))));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_chamada_exibida_info"),
                 QStringLiteral("numero=\"%1\"").arg(EscaparRotulo(t.numeroExibido))),
        ou(bool(t.seqExibida), QStringLiteral("1")));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_chamada_lida_seq")),
        ou(bool(t.seqLida), QString::number(t.seqLida.value_or(0))));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_chamada_atrasada")),
        ou(true, foto.chamadaAtrasada ? QStringLiteral("1") : QStringLiteral("0")));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_faixa_visivel")),
        ou(true, t.faixaVisivel ? QStringLiteral("1") : QStringLiteral("0")));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_janela_largura_pixels")),
        ou(true, QString::number(t.largura)));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_janela_altura_pixels")),
        ou(true, QString::number(t.altura)));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_tela_ausente")),
        ou(true, t.telaAusente ? QStringLiteral("1") : QStringLiteral("0")));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_escala_layout")),
        ou(true, QString::number(t.escala)));
    // 17 significant digits bring a double back exactly. The usual 6 would turn 1715000000.5 into
    // 1.715e+09 and lose the time.
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_chamada_exibida_timestamp_seconds")),
        ou(true, QString::number(foto.exibidaEpoca, 'g', 17)));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_pintura_timestamp_seconds")),
        ou(true, QString::number(foto.pinturaEpoca, 'g', 17)));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_janela_exposta")),
        ou(true, t.exposta ? QStringLiteral("1") : QStringLiteral("0")));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_janela_sem_exposicao_seconds")),
        ou(true, QString::number(foto.segundosSemExposicao)));
    QCOMPARE(Valor(texto, QStringLiteral("vornpainel_janela_saida_info"),
                 QStringLiteral("saida=\"%1\"").arg(EscaparRotulo(t.saida))),
        ou(!t.saida.isEmpty(), QStringLiteral("1")));

    // Nothing of the strip (which could one day say more) reaches the metrics.
    if (!foto.textoFaixa.isEmpty())
        QVERIFY(!QString::fromUtf8(texto).contains(foto.textoFaixa));
}

// Parses the object again instead of comparing text, so key order and spacing are free. One
// snapshot is changed step by step, first without and then with a window report.
void TstSaude::json()
{
    FotoSaude f = Base();
    f.estado = EstadoPainel::ConexaoPerdida;
    f.consultas = 10;
    f.somaDuracoesSegundos = 0.5;
    f.falhas = { 0, 3, 1 };
    f.chamadasExibidas = 2;
    f.ultimaChamadaEpoca = 1715000000.5;
    f.textoFaixa = QStringLiteral("Sem conexão com o servidor – tentando novamente");
    f.faixaVisivel = true;
    f.memoriaResidenteBytes = 1024;

    QJsonParseError erro;
    const QJsonDocument d = QJsonDocument::fromJson(JsonSaude(f), &erro);
    QCOMPARE(erro.error, QJsonParseError::NoError);
    const QJsonObject o = d.object();
    QCOMPARE(o.value(QLatin1String("estado")).toString(), QStringLiteral("conexao_perdida"));
    QCOMPARE(o.value(QLatin1String("loja")).toInt(), 7);
    QCOMPARE(o.value(QLatin1String("banco")).toString(), f.identidade.banco);
    QCOMPARE(o.value(QLatin1String("consultas")).toInt(), 10);
    // The mean is worked out when the object is made: 0.5 seconds over 10 polls is 0.05.
    QCOMPARE(o.value(QLatin1String("duracao_media_consulta_segundos")).toDouble(), 0.05);
    QCOMPARE(o.value(QLatin1String("consultas_falhas"))
                 .toObject()
                 .value(QLatin1String("link_perdido"))
                 .toInt(),
        3);
    QCOMPARE(o.value(QLatin1String("chamadas_exibidas")).toInt(), 2);
    QCOMPARE(o.value(QLatin1String("ultima_chamada")).toString(),
        QStringLiteral("2024-05-06T12:53:20Z"));
    QCOMPARE(o.value(QLatin1String("faixa")).toString(), f.textoFaixa);
    QCOMPARE(o.value(QLatin1String("faixa_visivel")).toBool(), true);
    QCOMPARE(o.value(QLatin1String("memoria_residente_bytes")).toInt(), 1024);
    // A missing key would be undefined, for which isNull() is false. The key has to be there with
    // the value null.
    QVERIFY(o.value(QLatin1String("travamento_gui_maximo_segundos")).isNull());

    QVERIFY(o.value(QLatin1String("tela")).isNull()); // the window has not told yet
    f.telaConhecida = true;
    f.tela.seqExibida = 4711;
    f.tela.numeroExibido = QStringLiteral("12");
    f.tela.largura = 1366;
    f.tela.altura = 768;
    f.exibidaEpoca = 1715000000.25;
    f.pinturaEpoca = 1715000001;
    const QJsonObject t
        = QJsonDocument::fromJson(JsonSaude(f)).object().value(QLatin1String("tela")).toObject();
    QCOMPARE(t.value(QLatin1String("seq_exibida")).toInt(), 4711);
    QCOMPARE(t.value(QLatin1String("numero_exibido")).toString(), QStringLiteral("12"));
    QVERIFY(t.value(QLatin1String("seq_lida")).isNull());
    QCOMPARE(t.value(QLatin1String("exibida_desde")).toString(),
        QStringLiteral("2024-05-06T12:53:20.250Z"));
    QCOMPARE(t.value(QLatin1String("ultima_pintura")).toString(),
        QStringLiteral("2024-05-06T12:53:21.000Z"));
    QCOMPARE(t.value(QLatin1String("largura")).toInt(), 1366);
    QCOMPARE(t.value(QLatin1String("chamada_atrasada")).toBool(), false);
    // Compared as a QJsonValue because toBool() gives false for a missing key too; this way the
    // key must exist.
    QCOMPARE(t.value(QLatin1String("tela_ausente")), QJsonValue(false));
    QCOMPARE(t.value(QLatin1String("exposta")), QJsonValue(false));
    QVERIFY(t.value(QLatin1String("saida")).isNull()); // on no output
    f.tela.telaAusente = true;
    f.tela.visivel = true;
    f.tela.saida = QStringLiteral("HDMI-1");
    f.segundosSemExposicao = 6.5;
    f.estado = EstadoPainel::JanelaNaoExposta;
    const QJsonObject o2 = QJsonDocument::fromJson(JsonSaude(f)).object();
    QCOMPARE(o2.value(QLatin1String("estado")).toString(), QStringLiteral("janela_nao_exposta"));
    const QJsonObject t2 = o2.value(QLatin1String("tela")).toObject();
    QCOMPARE(t2.value(QLatin1String("tela_ausente")), QJsonValue(true));
    QCOMPARE(t2.value(QLatin1String("visivel")), QJsonValue(true));
    QCOMPARE(t2.value(QLatin1String("saida")).toString(), QStringLiteral("HDMI-1"));
    QCOMPARE(t2.value(QLatin1String("segundos_sem_exposicao")).toDouble(), 6.5);

    // No call yet: no time either.
    QVERIFY(QJsonDocument::fromJson(JsonSaude(Base()))
                .object()
                .value(QLatin1String("ultima_chamada"))
                .isNull());
}

void TstSaude::escaparRotulo_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("número") << "12"
                            << "12";
    QTest::newRow("barra invertida") << "C:\\Zabrel\\"
                                     << "C:\\\\Zabrel\\\\";
    QTest::newRow("aspas") << "a\"b"
                           << "a\\\"b";
    QTest::newRow("quebra de linha") << "a\nb"
                                     << "a\\nb";
    QTest::newRow("acento e retorno ficam") << "Gestão\r"
                                            << "Gestão\r";
    // A backslash followed by n must not read back as a line feed: it is written as two
    // backslashes and n, while a real line feed becomes one backslash and n.
    QTest::newRow("sequência já escrita") << "\\n"
                                          << "\\\\n";
}

void TstSaude::escaparRotulo()
{
    QFETCH(QString, valor);
    QFETCH(QString, escrito);
    QCOMPARE(EscaparRotulo(valor), escrito);
}

void TstSaude::registroConta()
{
    qint64 ms = 1000;
    // The first clock measures spans, the second gives the time of day in milliseconds since 1970.
    // The registry starts at 1000, so spans are counted from there and not from zero.
    Saude s([&ms] { return ms; }, [] { return qint64(1715000000000); });

    ms += 30000;
    FotoSaude f = s.Foto();
    QCOMPARE(f.estado, EstadoPainel::Iniciando);
    QVERIFY(!f.houveConsultaBoa);
    QCOMPARE(f.segundosDesdeConsultaBoa, 30.0); // since the start while none answered
    QCOMPARE(f.segundosAtivo, 30.0);

    s.RegistrarConsulta(5, FalhaConsulta::Nenhuma); // on a limit: in its bucket
    s.RegistrarConsulta(6, FalhaConsulta::Nenhuma); // just above it
    s.RegistrarConsulta(12000, FalhaConsulta::PrazoEsgotado); // above every limit
    ms += 2000;
    s.RegistrarConsulta(-3, FalhaConsulta::LinkPerdido); // a clock step back counts as 0
    s.RegistrarConsulta(40, FalhaConsulta::ErroBanco);
    ms += 1500;
    s.RegistrarChamadaExibida();
    s.RegistrarChamadaExibida();
    s.RegistrarProblemaAlerta();
    s.DefinirEstado(EstadoPainel::ConexaoPerdida);

    f = s.Foto();
    QCOMPARE(f.estado, EstadoPainel::ConexaoPerdida);
    QCOMPARE(f.consultas, quint64(5));
    QCOMPARE(f.falhas[0], quint64(1)); // erro_banco
    QCOMPARE(f.falhas[1], quint64(1)); // link_perdido
    QCOMPARE(f.falhas[2], quint64(1)); // prazo_esgotado
    QCOMPARE(f.duracoes[0], quint64(2)); // -3 (as 0) and 5 ms: le 0.005
    QCOMPARE(f.duracoes[1], quint64(1)); // 6 ms: le 0.01
    QCOMPARE(f.duracoes[3], quint64(1)); // 40 ms: le 0.05
    QCOMPARE(f.duracoes.back(), quint64(1));
    // 5 + 6 + 12000 + 0 + 40 = 12051 ms: failed polls count in the sum and the buckets as well.
    QCOMPARE(f.somaDuracoesSegundos, 12.051);
    QVERIFY(f.houveConsultaBoa);
    // Counted from the last poll that answered, at 31000; the clock now stands at 34500. The
    // failed ones in between do not restart it.
    QCOMPARE(f.segundosDesdeConsultaBoa, 3.5);
    QCOMPARE(f.chamadasExibidas, quint64(2));
    QCOMPARE(f.ultimaChamadaEpoca, 1715000000.0);
    QCOMPARE(f.problemasAlerta, quint64(1));
}

void TstSaude::travamentoDoUltimoMinuto()
{
    qint64 ms = 0;
    Saude s([&ms] { return ms; });
    QVERIFY(!s.Foto().travamentoGuiSegundos); // not measured: not reported

    s.AnotarTravamentoGui(8);
    ms = 5000;
    s.AnotarTravamentoGui(250);
    ms = 20000;
    s.AnotarTravamentoGui(30);
    QCOMPARE(s.Foto().travamentoGuiSegundos.value_or(-1), 0.25);

    // A minute later the long one has gone; the later short one stays a while.
    ms = 65000;
    // The 250 noted at 5000 is now 60 seconds old and no longer counts; the 30 noted at 20000 is
    // 45 seconds old and does.
    QCOMPARE(s.Foto().travamentoGuiSegundos.value_or(-1), 0.03);
    ms = 200000;
    // Nothing is left in the last minute, but a measurement was once made: the answer is 0, not an
    // empty optional.
    QCOMPARE(s.Foto().travamentoGuiSegundos.value_or(-1), 0.0);
}

void TstSaude::faixaGuardaUltimoTexto()
{
    Saude s;
    s.DefinirFaixa(QStringLiteral("Sem conexão"), true);
    // Hiding the strip comes with an empty text, which must not wipe the last one; the flag alone
    // tells that it is gone.
    s.DefinirFaixa(QString(), false);
    const FotoSaude f = s.Foto();
    QCOMPARE(f.textoFaixa, QStringLiteral("Sem conexão"));
    QVERIFY(!f.faixaVisivel);
}

// Written by the panel's thread while the endpoint's thread reads: every snapshot is
// whole (run under ThreadSanitizer too).
void TstSaude::registroEntreLinhas()
{
    Saude s;
    constexpr int kVezes = 20000;
    std::atomic<bool> fim { false };
    std::thread escritor([&] {
        for (int i = 0; i < kVezes; ++i) {
            s.RegistrarConsulta(1, i % 2 ? FalhaConsulta::Nenhuma : FalhaConsulta::LinkPerdido);
            s.DefinirFaixa(QString::number(i), i % 2);
            s.AnotarTravamentoGui(i % 50);
        }
        fim = true;
    });
    quint64 anterior = 0;
    // The result is gathered in a flag and checked after the join. A QVERIFY in the loop would
    // leave the function on failure with the thread still running, and destroying a std::thread
    // that can be joined ends the program.
    bool coerente = true;
    while (!fim) {
        const FotoSaude f = s.Foto();
        quint64 nosBaldes = 0;
        for (quint64 n : f.duracoes)
            nosBaldes += n;
        // One poll raises a bucket and the counter together, so a snapshot taken halfway would
        // show different sums. The counter may also never fall from one snapshot to the next, and
        // lost links can't outnumber the polls.
        coerente = coerente && nosBaldes == f.consultas && f.consultas >= anterior
            && f.falhas[1] <= f.consultas;
        anterior = f.consultas;
    }
    escritor.join();
    QVERIFY(coerente);
    // With the writer done, all 20000 polls must have been counted, whether they answered or not.
    QCOMPARE(s.Foto().consultas, quint64(kVezes));
}

// Each step: {ms, newest read, shown} (-1: none), then the snapshot at `msFoto`.
void TstSaude::chamadaAtrasada_data()
{
    using Passos = QList<QList<qint64>>;
    QTest::addColumn<qint64>("prazoMs");
    QTest::addColumn<Passos>("passos");
    QTest::addColumn<qint64>("msFoto");
    QTest::addColumn<bool>("atrasada");

    QTest::newRow("em dia") << qint64(5000) << Passos { { 0, 10, 10 } } << qint64(600000) << false;
    // Behind since 1000, so at 6000 exactly the 5000 allowed have passed: not late yet.
    QTest::newRow("atrás, no prazo")
        << qint64(5000) << Passos { { 0, 10, 10 }, { 1000, 11, 10 } } << qint64(6000) << false;
    // One millisecond more is late. The newer call read at 2000 doesn't restart the count, as the
    // call shown stayed the same.
    QTest::newRow("atrás, além do prazo")
        << qint64(5000) << Passos { { 0, 10, 10 }, { 1000, 11, 10 }, { 2000, 12, 10 } }
        << qint64(6001) << true;
    QTest::newRow("alcançou") << qint64(5000) << Passos { { 0, 11, 10 }, { 3000, 11, 11 } }
                              << qint64(600000) << false;
    QTest::newRow("nada em destaque")
        << qint64(5000) << Passos { { 0, 10, -1 } } << qint64(5001) << true;
    QTest::newRow("nada lido") << qint64(5000) << Passos { { 0, -1, 10 } } << qint64(600000)
                               << false;
    // The newest call read is lower than the one shown, so the panel isn't behind, even after 600
    // seconds.
    QTest::newRow("a mais nova foi apagada")
        << qint64(5000) << Passos { { 0, 9, 10 } } << qint64(600000) << false;
    // A rush shown in turns: each turn moves the call shown on.
    const Passos fila = { { 0, 10, 10 }, { 1000, 15, 11 }, { 5000, 15, 12 }, { 9000, 15, 13 },
        { 13000, 15, 14 } };
    // Behind since 1000, but the last turn came at 13000 and the count starts anew there: 13000 +
    // 35000 = 48000 is the last moment in time, and 48001 in the next row is late.
    QTest::newRow("fila andando") << qint64(35000) << fila << qint64(48000) << false;
    QTest::newRow("fila parada") << qint64(35000) << fila << qint64(48001) << true;
}

void TstSaude::chamadaAtrasada()
{
    using Passos = QList<QList<qint64>>;
    QFETCH(qint64, prazoMs);
    QFETCH(Passos, passos);
    QFETCH(qint64, msFoto);
    QFETCH(bool, atrasada);

    qint64 ms = 0;
    Saude s([&ms] { return ms; }, [&ms] { return 1715000000000 + ms; });
    qint64 msMudou = -1;
    // -2 is no step's value, not even the -1 for none, so the first step counts as a change.
    qint64 exibidaAntes = -2;
    for (const QList<qint64>& p : passos) {
        ms = p[0];
        InformeTela t;
        t.msPrazoAtraso = prazoMs;
        if (p[1] >= 0)
            t.seqLida = p[1];
        if (p[2] >= 0) {
            t.seqExibida = p[2];
            t.numeroExibido = QString::number(p[2]);
        }
        s.AtualizarTela(t);
        // reported again unchanged, as each poll does
        s.AtualizarTela(t);
        if (p[2] != exibidaAntes)
            msMudou = ms;
        exibidaAntes = p[2];
    }
    ms = msFoto;
    const FotoSaude f = s.Foto();
    QCOMPARE(f.chamadaAtrasada, atrasada);
    // When the call shown went up: its first report, not the latest.
    QCOMPARE(f.exibidaEpoca, exibidaAntes >= 0 ? 1715000000.0 + double(msMudou) / 1000 : 0.0);
}

// Each step: {ms, shown by the panel, exposed}; then the state the panel believes in and
// what the snapshot at `msFoto` says of it.
void TstSaude::janelaNaoExposta_data()
{
    using Passos = QList<QList<qint64>>;
    QTest::addColumn<Passos>("passos");
    QTest::addColumn<EstadoPainel>("estado");
    QTest::addColumn<qint64>("msFoto");
    QTest::addColumn<EstadoPainel>("mostrado");
    QTest::addColumn<double>("segundos");

    const qint64 limite = kMsLimiteSemExposicao;
    const Passos encoberta = { { 0, 1, 1 }, { 1000, 1, 0 } };
    QTest::newRow("exposta") << Passos { { 0, 1, 1 } } << EstadoPainel::Exibindo << qint64(600000)
                             << EstadoPainel::Exibindo << 0.0;
    // Covered since 1000, so exactly the limit has passed: the state holds until it is exceeded.
    QTest::newRow("sem exposição, no limite")
        << encoberta << EstadoPainel::Exibindo << 1000 + limite << EstadoPainel::Exibindo
        << double(limite) / 1000;
    QTest::newRow("sem exposição além do limite, mostrando chamadas")
        << encoberta << EstadoPainel::Exibindo << 1001 + limite << EstadoPainel::JanelaNaoExposta
        << double(limite + 1) / 1000;
    // What a compositor that never draws the window gives: no expose event at all.
    QTest::newRow("nunca exposta") << Passos { { 0, 1, 0 } } << EstadoPainel::Exibindo << 1 + limite
                                   << EstadoPainel::JanelaNaoExposta << double(limite + 1) / 1000;
    // The time without exposure is counted here too, 600000 - 1000 ms = 599 seconds, but a panel
    // waiting for the server keeps that state.
    QTest::newRow("sem chamadas de qualquer modo")
        << encoberta << EstadoPainel::AguardandoServidor << qint64(600000)
        << EstadoPainel::AguardandoServidor << 599.0;
    QTest::newRow("conexão perdida continua a sê-lo")
        << encoberta << EstadoPainel::ConexaoPerdida << qint64(600000)
        << EstadoPainel::ConexaoPerdida << 599.0;
    // Being exposed for a while clears the count. It starts again at 3000 + limite, so 4 seconds
    // have passed, not the whole time since 0.
    QTest::newRow("exposta de novo")
        << Passos { { 0, 1, 0 }, { 1000 + limite, 1, 1 }, { 3000 + limite, 1, 0 } }
        << EstadoPainel::Exibindo << 7000 + limite << EstadoPainel::Exibindo << 4.0;
    // A window the panel has hidden itself is not expected to be exposed, so no time is counted.
    QTest::newRow("escondida pelo painel")
        << Passos { { 0, 1, 1 }, { 1000, 0, 0 } } << EstadoPainel::Exibindo << qint64(600000)
        << EstadoPainel::Exibindo << 0.0;
}

void TstSaude::janelaNaoExposta()
{
    using Passos = QList<QList<qint64>>;
    QFETCH(Passos, passos);
    QFETCH(EstadoPainel, estado);
    QFETCH(qint64, msFoto);
    QFETCH(EstadoPainel, mostrado);
    QFETCH(double, segundos);

    qint64 ms = 0;
    Saude s([&ms] { return ms; });
    s.DefinirEstado(estado);
    for (const QList<qint64>& p : passos) {
        ms = p[0];
        InformeTela t;
        t.visivel = p[1];
        t.exposta = p[2];
        s.AtualizarTela(t);
        // reported again unchanged (a resize, a new call): the count goes on
        ms += 500;
        s.AtualizarTela(t);
    }
    ms = msFoto;
    const FotoSaude f = s.Foto();
    QCOMPARE(f.estado, mostrado);
    QCOMPARE(f.segundosSemExposicao, segundos);
    // What the service's status line reads at each tick says the same.
    QCOMPARE(s.EstadoAtual(), mostrado);
    // The rule is also called directly. It takes milliseconds, so the seconds are rounded back to
    // whole ones; cutting them off could lose one and miss the limit by it.
    QCOMPARE(EstadoMostrado(estado, qRound64(segundos * 1000)), mostrado);
}

QTEST_GUILESS_MAIN(TstSaude)
#include "tst_saude.moc"
