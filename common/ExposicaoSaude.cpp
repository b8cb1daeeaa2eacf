/*
 * Writes one health snapshot in two forms, metrics text and a JSON object, without changing it or
 * keeping anything between calls. For the metrics, each family is announced by its HELP and TYPE
 * lines and followed at once by its samples, all appended to one buffer; the window's part is
 * added by TelaMetricas. The two forms treat a missing fact differently: the metrics leave the
 * family out, while the JSON keeps the key with a null. A moment of 0 means "none" and stays 0 in
 * the metrics, but becomes null in the JSON.
 */
#include "common/ExposicaoSaude.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <cmath>

namespace
{

QByteArray Numero(double d)
{
    // The text format has its own spelling for values that are not finite, and they must be caught
    // before the number is formatted.
    if (std::isnan(d))
        return QByteArrayLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QByteArrayLiteral("+Inf") : QByteArrayLiteral("-Inf");
    // The fewest digits that read back as the same double: 0.1 is written "0.1", without a tail of
    // rounding digits.
    return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
}

// Whole counters have their own overload so that they do not pass through double, which loses
// units above 2^53.
QByteArray Numero(quint64 n)
{
    return QByteArray::number(n);
}

// Builds the text one metric family at a time.
class Texto
{
public:
    // Call it once for a family, before its samples. The help text is written as it comes, so it
    // must hold no line feed or backslash.
    void Familia(const char* nome, const char* tipo, const char* ajuda)
    {
        m_texto += "# HELP ";
        m_texto += nome;
        m_texto += ' ';
        m_texto += ajuda;
        m_texto += "\n# TYPE ";
        m_texto += nome;
        m_texto += ' ';
        m_texto += tipo;
        m_texto += '\n';
    }
    // `rotulos`: already written as name="value" pairs, without the braces.
    void Amostra(const QByteArray& nome, const QByteArray& rotulos, const QByteArray& valor)
    {
        // One sample is one line. Braces are written when there are labels; a family without them
        // passes {}.
        m_texto += nome;
        if (!rotulos.isEmpty()) {
            m_texto += '{';
            m_texto += rotulos;
            m_texto += '}';
        }
        m_texto += ' ';
        m_texto += valor;
        m_texto += '\n';
    }
    QByteArray Resultado() const { return m_texto; }

private:
    QByteArray m_texto;
};

QByteArray Rotulo(const char* nome, const QString& valor)
{
    // The value is escaped before it is quoted, so a quote inside it cannot end the label early.
    // The label name is not escaped and must be a plain identifier.
    return QByteArray(nome) + "=\"" + EscaparRotulo(valor).toUtf8() + '"';
}

QByteArray Booleano(bool b)
{
    return b ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

// What the screen holds: present once the window has reported it.
void TelaMetricas(Texto& t, const FotoSaude& foto)
{
    const InformeTela& tela = foto.tela;
    // Comes from the snapshot itself and not from the window's report, so it is written before the
    // check that may end the function.
    t.Familia("vornpainel_espera_visivel", "gauge",
        "1 enquanto a tela de espera pelo servidor está à vista.");
    t.Amostra("vornpainel_espera_visivel", {}, Booleano(foto.esperaVisivel));
    if (!foto.telaConhecida)
        return;
    // With no call on display both families are left out, since a 0 would read as a real sequence
    // number.
    if (tela.seqExibida) {
        t.Familia("vornpainel_chamada_exibida_seq", "gauge",
            "SEN_SEQ da chamada exibida em destaque (a senha grande).");
        t.Amostra("vornpainel_chamada_exibida_seq", {}, QByteArray::number(*tela.seqExibida));
        t.Familia("vornpainel_chamada_exibida_info", "gauge",
            "Sempre 1; o rótulo numero é a senha grande como a tela a mostra.");
        // The displayed number is text, and a sample's value must be numeric, so it travels as a
        // label. Each new number therefore starts a new series.
        t.Amostra("vornpainel_chamada_exibida_info", Rotulo("numero", tela.numeroExibido), "1");
    }
    t.Familia("vornpainel_chamada_exibida_timestamp_seconds", "gauge",
        "Quando a senha grande atual entrou na tela (segundos desde 1970, UTC); 0: nenhuma.");
    t.Amostra("vornpainel_chamada_exibida_timestamp_seconds", {}, Numero(foto.exibidaEpoca));
    if (tela.seqLida) {
        t.Familia(
            "vornpainel_chamada_lida_seq", "gauge", "O maior SEN_SEQ lido pela última consulta.");
        t.Amostra("vornpainel_chamada_lida_seq", {}, QByteArray::number(*tela.seqLida));
    }
    t.Familia("vornpainel_chamada_atrasada", "gauge",
        "1 quando a consulta leu uma chamada mais nova que a exibida há mais tempo do que "
        "as regras do painel permitem.");
    t.Amostra("vornpainel_chamada_atrasada", {}, Booleano(foto.chamadaAtrasada));
    t.Familia("vornpainel_faixa_visivel", "gauge", "1 enquanto a faixa de status está à vista.");
    t.Amostra("vornpainel_faixa_visivel", {}, Booleano(tela.faixaVisivel));
    t.Familia("vornpainel_janela_largura_pixels", "gauge", "Largura da janela do painel.");
    t.Amostra("vornpainel_janela_largura_pixels", {}, QByteArray::number(tela.largura));
    t.Familia("vornpainel_janela_altura_pixels", "gauge", "Altura da janela do painel.");
    t.Amostra("vornpainel_janela_altura_pixels", {}, QByteArray::number(tela.altura));
    t.Familia("vornpainel_tela_ausente", "gauge",
        "1 enquanto a tela de [Recursos] Tela= está desligada: o painel espera fora dela.");
    t.Amostra("vornpainel_tela_ausente", {}, Booleano(tela.telaAusente));
    t.Familia("vornpainel_escala_layout", "gauge",
        "Fator de escala do layout (1 sem [Recursos] Escala).");
    t.Amostra("vornpainel_escala_layout", {}, Numero(tela.escala));
    t.Familia("vornpainel_janela_exposta", "gauge",
        "1 enquanto o sistema gráfico diz que a janela do painel está exposta (desenhada) "
        "numa saída de vídeo.");
    t.Amostra("vornpainel_janela_exposta", {}, Booleano(tela.exposta));
    t.Familia("vornpainel_janela_sem_exposicao_seconds", "gauge",
        "Segundos desde que a janela mostrada pelo painel deixou de estar exposta; 0 "
        "enquanto exposta.");
    t.Amostra("vornpainel_janela_sem_exposicao_seconds", {}, Numero(foto.segundosSemExposicao));
    // An unknown output leaves the family out instead of giving a series with an empty label.
    if (!tela.saida.isEmpty()) {
        t.Familia("vornpainel_janela_saida_info", "gauge",
            "Sempre 1; o rótulo saida é o nome da saída de vídeo em que a janela está.");
        t.Amostra("vornpainel_janela_saida_info", Rotulo("saida", tela.saida), "1");
    }
    t.Familia("vornpainel_pintura_timestamp_seconds", "gauge",
        "Quando a janela foi pintada pela última vez (segundos desde 1970, UTC); 0: nunca.");
    t.Amostra("vornpainel_pintura_timestamp_seconds", {}, Numero(foto.pinturaEpoca));
}

QJsonValue Epoca(double segundos)
{
    // Zero, negative and NaN all fail the test and give null. Otherwise seconds are rounded to the
    // nearest millisecond, since the product may fall just below a whole one: 1.5 becomes 1500 and
    // reads "1970-01-01T00:00:01.500Z".
    return segundos > 0
        ? QJsonValue(QDateTime::fromMSecsSinceEpoch(qint64(std::llround(segundos * 1000)), Qt::UTC)
                         .toString(Qt::ISODateWithMs))
        : QJsonValue();
}

QJsonValue Opcional(const std::optional<qint64>& v)
{
    // The number goes through double, exact up to 2^53. An absent value is null, not 0.
    return v ? QJsonValue(double(*v)) : QJsonValue();
}

} // namespace

QString EscaparRotulo(const QString& sValor)
{
    // A single pass over the input, so the backslashes it adds are not escaped again: a"b becomes
    // a\"b. With one replacement after another, the backslash would have to go first.
    QString s;
    s.reserve(sValor.size());
    for (const QChar c : sValor) {
        if (c == QLatin1Char('\\'))
            s += QLatin1String("\\\\");
        else if (c == QLatin1Char('"'))
            s += QLatin1String("\\\"");
        else if (c == QLatin1Char('\n'))
            s += QLatin1String("\\n");
        else
            s += c;
    }
    return s;
}

QByteArray TextoMetricas(const FotoSaude& foto)
{
    Texto t;
    const IdentidadeSaude& id = foto.identidade;
    t.Familia("vornpainel_build_info", "gauge",
        "Versão do programa e quem é o painel: loja, painel, terminal, servidor e banco.");
    // The facts are in the labels and the value is a constant 1. A change in any label, such as a
    // new version, makes a different series.
    t.Amostra("vornpainel_build_info",
        Rotulo("versao", id.versao) + ',' + Rotulo("loja", QString::number(id.loja)) + ','
            + Rotulo("painel", QString::number(id.painel)) + ','
            + Rotulo("terminal", QString::number(id.terminal)) + ','
            + Rotulo("servidor", id.servidor) + ',' + Rotulo("banco", id.banco),
        "1");

    t.Familia("vornpainel_estado", "gauge",
        "1 no estado em que o painel está: iniciando, aguardando_servidor, exibindo, "
        "conexao_perdida, janela_nao_exposta.");
    // Every state gets a sample, 1 for the current one and 0 for the others, so a state that has
    // been left drops to 0 instead of vanishing.
    for (EstadoPainel e : kEstadosPainel)
        t.Amostra("vornpainel_estado", Rotulo("estado", QLatin1String(NomeEstado(e))),
            e == foto.estado ? "1" : "0");

    t.Familia("vornpainel_consulta_boa_idade_seconds", "gauge",
        "Segundos desde a última consulta que o banco respondeu (desde o início, "
        "enquanto nenhuma respondeu).");
    t.Amostra("vornpainel_consulta_boa_idade_seconds", {}, Numero(foto.segundosDesdeConsultaBoa));

    t.Familia(
        "vornpainel_consultas_total", "counter", "Consultas de senhas feitas desde o início.");
    t.Amostra("vornpainel_consultas_total", {}, Numero(foto.consultas));

    t.Familia("vornpainel_consultas_falhas_total", "counter",
        "Consultas sem resposta, pelo tipo da falha.");
    // falhas and kFalhasConsulta are matched by position, so their order and length must agree.
    // Kinds that have not occurred are written as 0, which lets a rate be computed from the first
    // failure.
    for (size_t k = 0; k < kFalhasConsulta.size(); ++k)
        t.Amostra("vornpainel_consultas_falhas_total",
            Rotulo("tipo", QLatin1String(NomeFalha(kFalhasConsulta[k]))), Numero(foto.falhas[k]));

    t.Familia("vornpainel_consulta_duracao_seconds", "histogram", "Duração das consultas.");
    // duracoes counts each range separately, but the format wants every bucket to include the
    // smaller ones: counts of 3, 2 and 1 are written as 3, 5 and 6.
    quint64 acumulado = 0;
    for (size_t k = 0; k < foto.duracoes.size(); ++k) {
        acumulado += foto.duracoes[k];
        // The entry past the last limit is the open-ended bucket. duracoes must have exactly one
        // entry more than kLimitesDuracaoConsulta, or "+Inf" would be absent or repeated.
        const QByteArray le = k < kLimitesDuracaoConsulta.size()
            ? Numero(kLimitesDuracaoConsulta[k])
            : QByteArrayLiteral("+Inf");
        t.Amostra(
            "vornpainel_consulta_duracao_seconds_bucket", "le=\"" + le + '"', Numero(acumulado));
    }
    t.Amostra("vornpainel_consulta_duracao_seconds_sum", {}, Numero(foto.somaDuracoesSegundos));
    // Taken from the running total and not from foto.consultas, because the format requires the
    // count to equal the "+Inf" bucket.
    t.Amostra("vornpainel_consulta_duracao_seconds_count", {}, Numero(acumulado));

    t.Familia(
        "vornpainel_chamadas_exibidas_total", "counter", "Chamadas novas exibidas desde o início.");
    t.Amostra("vornpainel_chamadas_exibidas_total", {}, Numero(foto.chamadasExibidas));

    t.Familia("vornpainel_ultima_chamada_timestamp_seconds", "gauge",
        "Quando a última chamada nova foi exibida (segundos desde 1970, UTC); 0: nenhuma.");
    t.Amostra("vornpainel_ultima_chamada_timestamp_seconds", {}, Numero(foto.ultimaChamadaEpoca));

    t.Familia("vornpainel_alerta_problemas_total", "counter",
        "Vezes em que o som de alerta não pôde tocar.");
    t.Amostra("vornpainel_alerta_problemas_total", {}, Numero(foto.problemasAlerta));

    t.Familia("vornpainel_tempo_ativo_seconds", "gauge", "Segundos desde o início do programa.");
    t.Amostra("vornpainel_tempo_ativo_seconds", {}, Numero(foto.segundosAtivo));

    TelaMetricas(t, foto);

    // An empty optional means the figure is not known, so no sample is written; 0 would look like
    // a measurement.
    if (foto.memoriaResidenteBytes) {
        t.Familia("vornpainel_memoria_residente_bytes", "gauge", "Memória residente do processo.");
        t.Amostra("vornpainel_memoria_residente_bytes", {},
            QByteArray::number(*foto.memoriaResidenteBytes));
    }
    if (foto.travamentoGuiSegundos) {
        t.Familia("vornpainel_travamento_gui_maximo_seconds", "gauge",
            "Maior espera da linha de execução da tela no último minuto.");
        t.Amostra(
            "vornpainel_travamento_gui_maximo_seconds", {}, Numero(*foto.travamentoGuiSegundos));
    }
    return t.Resultado();
}

QByteArray JsonSaude(const FotoSaude& foto)
{
    const IdentidadeSaude& id = foto.identidade;
    QJsonObject falhas;
    // Paired by position, as in the metrics. The counts pass through double here, so they are
    // exact up to 2^53.
    for (size_t k = 0; k < kFalhasConsulta.size(); ++k)
        falhas.insert(QLatin1String(NomeFalha(kFalhasConsulta[k])), double(foto.falhas[k]));

    // QJsonObject sorts its keys, so the order of these insertions does not show in the output.
    QJsonObject o;
    o.insert(QStringLiteral("versao"), id.versao);
    o.insert(QStringLiteral("loja"), double(id.loja));
    o.insert(QStringLiteral("painel"), double(id.painel));
    o.insert(QStringLiteral("terminal"), double(id.terminal));
    o.insert(QStringLiteral("servidor"), id.servidor);
    o.insert(QStringLiteral("banco"), id.banco);
    o.insert(QStringLiteral("estado"), QLatin1String(NomeEstado(foto.estado)));
    o.insert(QStringLiteral("houve_consulta_boa"), foto.houveConsultaBoa);
    o.insert(QStringLiteral("segundos_desde_consulta_boa"), foto.segundosDesdeConsultaBoa);
    o.insert(QStringLiteral("consultas"), double(foto.consultas));
    o.insert(QStringLiteral("consultas_falhas"), falhas);
    // With no queries yet the mean is 0.0, since 0 / 0 would be NaN, which JSON cannot express.
    // Four queries taking 0.5 s in all give 0.125.
    o.insert(QStringLiteral("duracao_media_consulta_segundos"),
        foto.consultas ? foto.somaDuracoesSegundos / double(foto.consultas) : 0.0);
    o.insert(QStringLiteral("chamadas_exibidas"), double(foto.chamadasExibidas));
    // Unlike Epoca, this drops the milliseconds: 1.9 is written "1970-01-01T00:00:01Z".
    o.insert(QStringLiteral("ultima_chamada"),
        foto.ultimaChamadaEpoca > 0 ? QJsonValue(QDateTime::fromMSecsSinceEpoch(
            qint64(std::llround(foto.ultimaChamadaEpoca * 1000)), Qt::UTC)
                                                     .toString(Qt::ISODate))
                                    : QJsonValue());
    o.insert(QStringLiteral("problemas_alerta"), double(foto.problemasAlerta));
    o.insert(QStringLiteral("segundos_ativo"), foto.segundosAtivo);
    // The key stays with a null when the figure is not known, so a reader finds the same keys at
    // this level in every answer.
    o.insert(QStringLiteral("memoria_residente_bytes"),
        foto.memoriaResidenteBytes ? QJsonValue(double(*foto.memoriaResidenteBytes))
                                   : QJsonValue());
    o.insert(QStringLiteral("travamento_gui_maximo_segundos"),
        foto.travamentoGuiSegundos ? QJsonValue(*foto.travamentoGuiSegundos) : QJsonValue());
    o.insert(QStringLiteral("faixa"), foto.textoFaixa);
    // The snapshot's own flag, present even before the window reports; the key of the same name
    // inside "tela" comes from the window's report.
    o.insert(QStringLiteral("faixa_visivel"), foto.faixaVisivel);
    o.insert(QStringLiteral("espera_visivel"), foto.esperaVisivel);
    if (foto.telaConhecida) {
        const InformeTela& tela = foto.tela;
        QJsonObject t;
        t.insert(QStringLiteral("seq_exibida"), Opcional(tela.seqExibida));
        // Without a displayed sequence number the text is not passed on, whatever it holds, so
        // both keys are null together.
        t.insert(QStringLiteral("numero_exibido"),
            tela.seqExibida ? QJsonValue(tela.numeroExibido) : QJsonValue());
        t.insert(QStringLiteral("exibida_desde"), Epoca(foto.exibidaEpoca));
        t.insert(QStringLiteral("seq_lida"), Opcional(tela.seqLida));
        t.insert(QStringLiteral("chamada_atrasada"), foto.chamadaAtrasada);
        t.insert(QStringLiteral("faixa_visivel"), tela.faixaVisivel);
        t.insert(QStringLiteral("largura"), tela.largura);
        t.insert(QStringLiteral("altura"), tela.altura);
        t.insert(QStringLiteral("escala"), tela.escala);
        t.insert(QStringLiteral("tela_ausente"), tela.telaAusente);
        t.insert(QStringLiteral("ultima_pintura"), Epoca(foto.pinturaEpoca));
        // Found in this form alone; the metrics have no family for it.
        t.insert(QStringLiteral("visivel"), tela.visivel);
        t.insert(QStringLiteral("exposta"), tela.exposta);
        t.insert(QStringLiteral("segundos_sem_exposicao"), foto.segundosSemExposicao);
        t.insert(
            QStringLiteral("saida"), tela.saida.isEmpty() ? QJsonValue() : QJsonValue(tela.saida));
        o.insert(QStringLiteral("tela"), t);
    } else {
        // A null in place of the object tells that the window has not reported yet, as opposed to
        // reporting zeros.
        o.insert(QStringLiteral("tela"), QJsonValue());
    }
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}
