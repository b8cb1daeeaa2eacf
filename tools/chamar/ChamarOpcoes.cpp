/*
 * Turns the command line and environment into checked options, and builds the SQL texts and
 * default numbers a call needs. LerOpcoes starts from the environment, lets arguments override it
 * and completes the result from Zabrel.Ini. Texts pass ValidarTexto there, before
 * SqlInserirChamada puts them into a statement through LiteralSQL. Errors come back as messages in
 * the result instead of exceptions.
 */
#include "tools/chamar/ChamarOpcoes.h"

#include <QRegularExpression>
#include <array>

namespace Chamar
{

namespace
{

// Plain decimal only: no blanks, no hex, no sign other than "-".
std::optional<int64_t> lerInteiro(const QString& texto)
{
    // Ten digits always fit in 64 bits. A value such as 9999999999 therefore passes here and is
    // turned down by the caller's range check, not by an overflow.
    static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,10}$"));
    if (!re.match(texto).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong v = texto.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

QString TextoAjuda()
{
    // The lengths, defaults and exit codes are written out as plain text here, so a change to
    // kMaxSenha, kMaxInfAdicional or a default has to be repeated in it.
    return QStringLiteral(
        "Uso: vps_chamar [opções]\n"
        "Registra uma chamada de senha na tabela SENHA, como faz o caixa.\n"
        "\n"
        "  --banco SERVIDOR:CAMINHO  banco de dados (padrão: $VPS_BANCO ou o banco do\n"
        "                            Zabrel.Ini de --pasta ou da pasta do programa)\n"
        "  --pasta PASTA             pasta do Zabrel.Ini de onde vêm banco, loja, usuário\n"
        "                            e senha (padrão: a pasta do programa)\n"
        "  --usuario NOME            usuário do banco (padrão: $VPS_FB_USER, o Usuario do\n"
        "                            Zabrel.Ini ou SYSDBA)\n"
        "  --senha-arquivo ARQUIVO   lê a senha do banco da primeira linha do arquivo\n"
        "                            (padrão: $VPS_FB_PASSWORD, a Senha do Zabrel.Ini ou a\n"
        "                            senha de fábrica); a senha nunca vai na linha de comando\n"
        "  --loja N                  código da loja (padrão: LojaPadrao do Zabrel.Ini, ou 1)\n"
        "  --painel N                código do painel (padrão 1)\n"
        "  --numero TEXTO            senha chamada, até 10 caracteres (padrão: a seguinte à\n"
        "                            última senha chamada no painel, ou a sequência)\n"
        "  --info TEXTO              informação adicional, até 60 caracteres (nome do\n"
        "                            cliente); sem ela o painel mostra \"PEDIDO\"\n"
        "  --repetir SEGUNDOS        continua chamando a cada SEGUNDOS; sem --numero os\n"
        "                            números sobem e sem --info usa nomes aleatórios\n"
        "  --vezes N                 com --repetir, para depois de N chamadas\n"
        "  --versao                  mostra a versão\n"
        "  --help                    mostra esta ajuda\n"
        "\n"
        "Saída: 0 chamada feita; 1 erro do banco de dados; 2 argumentos inválidos.\n");
}

ResultadoOpcoes LerOpcoes(
    const QStringList& args, const QProcessEnvironment& env, const QString& pastaPrograma)
{
    ResultadoOpcoes r;
    Opcoes& o = r.opcoes;
    OpcoesComuns::LerAmbiente(o, env);

    // Works on r by reference and returns a copy, so options read before the error remain in the
    // result; the caller must look at erro first.
    auto falha = [&r](const QString& msg) {
        r.erro = msg;
        return r;
    };

    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.ajuda = true;
            continue;
        }
        if (a == QLatin1String("--versao")) {
            o.versao = true;
            continue;
        }
        QString erro;
        // True means the option was one of the shared ones, even if its value was bad; the error
        // text tells the two apart.
        if (OpcoesComuns::LerOpcao(args, i, o, erro)) {
            if (!erro.isEmpty())
                return falha(erro);
            continue;
        }
        static const QStringList comValor = { "--numero", "--info", "--repetir", "--vezes" };
        // Checked before looking for a value, so a misspelt last option is reported as unknown and
        // not as lacking its value.
        if (!comValor.contains(a))
            return falha(OpcoesComuns::OpcaoDesconhecida(a,
                OpcoesComuns::OpcoesConexaoConhecidas() + comValor
                    + QStringList { QStringLiteral("--help"), QStringLiteral("--versao") }));
        if (i + 1 >= args.size())
            return falha(QStringLiteral("falta o valor de %1").arg(a));
        // The next argument is taken as the value whatever it looks like: "--info --loja" makes
        // the text "--loja". Advancing i keeps it from being read as an option.
        const QString v = args[++i];

        if (a == QLatin1String("--numero")) {
            // An empty number means "choose one" to Chamador::Chamar, so a blank given on purpose
            // is refused rather than silently replaced. An empty --info is accepted and stored as
            // NULL.
            if (v.trimmed().isEmpty())
                return falha(QStringLiteral("--numero vazio"));
            const QString e = ValidarTexto(v, kMaxSenha, QStringLiteral("--numero"));
            if (!e.isEmpty())
                return falha(e);
            o.numero = v;
        } else if (a == QLatin1String("--info")) {
            const QString e = ValidarTexto(v, kMaxInfAdicional, QStringLiteral("--info"));
            if (!e.isEmpty())
                return falha(e);
            o.info = v;
        } else if (a == QLatin1String("--repetir") || a == QLatin1String("--vezes")) {
            const auto n = lerInteiro(v);
            // The range check comes before the cast to int, which it keeps from cutting the value.
            // As the minimum is 1, zero remains free to mean "not given".
            if (!n || *n < 1 || *n > 86400)
                return falha(
                    QStringLiteral("%1 deve ser um número inteiro de 1 a 86400: %2").arg(a, v));
            (a == QLatin1String("--repetir") ? o.repetirSegundos : o.vezes) = static_cast<int>(*n);
        }
    }
    // Tested after the loop so that the order of the two options does not matter.
    if (o.vezes > 0 && o.repetirSegundos == 0)
        return falha(QStringLiteral("--vezes só vale junto com --repetir"));
    // Help and version do not need the ini file, so they work even where it is missing or faulty.
    // An invalid argument beside them is still an error.
    if (o.ajuda || o.versao)
        return r;
    const QString erro = OpcoesComuns::CompletarComZabrelIni(o, pastaPrograma);
    if (!erro.isEmpty())
        return falha(erro);
    return r;
}

// Doubles each quote so that it stays inside the literal: D'Ávila becomes 'D''Ávila'.
QString LiteralSQL(const QString& texto)
{
    QString s = texto;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Returns an empty string when the text is acceptable. Length is counted in UTF-16 units; as
// surrogates are refused, each unit is one code point.
QString ValidarTexto(const QString& texto, int maxLen, const QString& nome)
{
    if (texto.size() > maxLen)
        return QStringLiteral("%1 tem mais de %2 caracteres").arg(nome).arg(maxLen);
    for (QChar c : texto) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate())
            return QStringLiteral("%1 contém caracteres de controle").arg(nome);
    }
    return {};
}

// Without any row MAX is NULL, which COALESCE turns into 0, so a panel's first call gets 1. The
// value is only a proposal until the insert succeeds.
QString SqlProximaSequencia(int32_t loja, int32_t painel)
{
    return QStringLiteral("SELECT COALESCE(MAX(SEN_SEQ), 0) + 1 AS PROXIMO FROM SENHA "
                          "WHERE LOJ_CODIGO = %1 AND PNL_CODIGO = %2")
        .arg(loja)
        .arg(painel);
}

// Gives no row for a panel without calls, so the caller has to test for the end of the result
// before reading the field.
QString SqlUltimaSenha(int32_t loja, int32_t painel)
{
    return QStringLiteral("SELECT FIRST 1 SEN_SENHA FROM SENHA WHERE LOJ_CODIGO = %1 AND "
                          "PNL_CODIGO = %2 ORDER BY SEN_SEQ DESC")
        .arg(loja)
        .arg(painel);
}

QString SqlCadastroPainel(int32_t loja, int32_t painel)
{
    return QStringLiteral("SELECT COUNT(*) AS CADASTROS FROM CADPAINELSENHA WHERE LOJ_CODIGO = %1 "
                          "AND PNL_CODIGO = %2")
        .arg(loja)
        .arg(painel);
}

QString NumeroPadrao(const QString& ultimaSenha, int32_t seq)
{
    const QString texto = ultimaSenha.trimmed();
    const QString proximo = ProximoNumero(texto);
    // ProximoNumero returns its input unchanged when it cannot count on from it. After "41" the
    // result is 42; after "A41" or an empty text it is the sequence number.
    if (texto.isEmpty() || proximo == texto)
        return QString::number(seq);
    return proximo;
}

QString SqlInserirChamada(
    int32_t loja, int32_t painel, int32_t seq, const QString& numero, const QString& info)
{
    // The two texts go in through one arg() call, which replaces both markers at once. With
    // separate calls a number containing "%5" would have the info text inserted into it.
    return QStringLiteral("INSERT INTO SENHA (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ, SEN_SENHA, "
                          "SEN_INFADICIONAL) VALUES (%1, %2, %3, %4, %5)")
        .arg(loja)
        .arg(painel)
        .arg(seq)
        .arg(LiteralSQL(numero), info.isEmpty() ? QStringLiteral("NULL") : LiteralSQL(info));
}

// The caller supplies the generator, so a fixed seed gives the same names again. The bound is
// exclusive, which keeps the index from 0 to 39.
QString NomeAleatorio(QRandomGenerator& rng)
{
    static const std::array<const char*, 40> nomes
        = { "Ana", "Maria", "João", "José", "Francisco", "Antônio", "Luiz", "Paulo", "Carlos",
              "Lucas", "Gabriel", "Rafael", "Mateus", "Pedro", "Gustavo", "Felipe", "Bruno",
              "Thiago", "Juliana", "Fernanda", "Patrícia", "Aline", "Camila", "Amanda", "Bruna",
              "Letícia", "Larissa", "Beatriz", "Mariana", "Vitória", "Sebastião", "Conceição",
              "Raimundo", "Luíza", "Heloísa", "Cecília", "Otávio", "Caio", "Íris", "Valéria" };
    return QString::fromUtf8(nomes[rng.bounded(static_cast<quint32>(nomes.size()))]);
}

QString ProximoNumero(const QString& numero)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,10}$"));
    // Letters, blanks or more than ten digits mean there is no next number to count to.
    if (!digitos.match(numero).hasMatch())
        return numero;
    bool ok = false;
    const qulonglong n = numero.toULongLong(&ok);
    // Leading zeros are lost: "007" gives "8".
    const QString prox = QString::number(n + 1);
    // With the ten-character limit, 9999999999 would grow to eleven digits, so it is returned as
    // it was and NumeroPadrao falls back to the sequence.
    if (!ok || prox.size() > kMaxSenha)
        return numero;
    return prox;
}

} // namespace Chamar
