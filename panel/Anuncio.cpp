/*
 * Turns a call into a Portuguese sentence and decides whether and when it is spoken. TextoAnuncio
 * builds the sentence on SenhaFalada, which reads the number either whole, through
 * NumeroPorExtenso, or sign by sign. ChamadaNova compares a poll with the state its caller keeps;
 * DecidirFala and FalarAposAviso are pure decisions on flags. Nothing here holds state of its own.
 */
#include "panel/Anuncio.h"

#include <QStringList>
#include <array>

namespace
{

const std::array<const char*, 20> kUnidades = { "zero", "um", "dois", "três", "quatro", "cinco",
    "seis", "sete", "oito", "nove", "dez", "onze", "doze", "treze", "quatorze", "quinze",
    "dezesseis", "dezessete", "dezoito", "dezenove" };
const std::array<const char*, 10> kDezenas = { "", "", "vinte", "trinta", "quarenta", "cinquenta",
    "sessenta", "setenta", "oitenta", "noventa" };
// "cento" serves 101 to 199 only; Grupo answers an exact 100 with "cem" before it reads this
// table.
const std::array<const char*, 10> kCentenas = { "", "cento", "duzentos", "trezentos",
    "quatrocentos", "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos" };

QString Texto(const char* s)
{
    return QString::fromUtf8(s);
}

// 1 to 999.
QString Grupo(int n)
{
    if (n == 100)
        return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100)
        partes << Texto(kCentenas[size_t(n / 100)]);
    const int resto = n % 100;
    // Below 20 each number has a word of its own, so tens and units are split only from 20 up: 322
    // gives "trezentos", "vinte", "dois", joined by " e ".
    if (resto >= 20) {
        partes << Texto(kDezenas[size_t(resto / 10)]);
        if (resto % 10)
            partes << Texto(kUnidades[size_t(resto % 10)]);
    } else if (resto > 0) {
        partes << Texto(kUnidades[size_t(resto)]);
    }
    return partes.join(QStringLiteral(" e "));
}

struct Escala {
    uint64_t valor;
    const char* singular;
    const char* plural;
};
// Must stay in descending order: each step of NumeroPorExtenso divides what the larger scale left
// over.
const std::array<Escala, 3> kEscalas = { {
    { 1000000000ULL, "bilhão", "bilhões" },
    { 1000000ULL, "milhão", "milhões" },
    { 1000ULL, "mil", "mil" },
} };

const std::array<const char*, 26> kLetras
    = { "á", "bê", "cê", "dê", "é", "efe", "gê", "agá", "i", "jota", "cá", "ele", "eme", "ene", "ó",
          "pê", "quê", "erre", "esse", "tê", "u", "vê", "dáblio", "xis", "ípsilon", "zê" };

} // namespace

// The count of each scale is written by a recursive call, as it can pass 999 for the billions. For
// 1999, q is 1 at the thousands, giving a bare "mil", and Grupo writes the remaining 999.
QString NumeroPorExtenso(uint64_t numero)
{
    if (numero == 0)
        return Texto(kUnidades[0]);

    // Groups of three digits from the top; "e" joins the last group when it is below a
    // hundred or a round hundred ("mil e vinte", "mil e trezentos", "mil cento e um").
    QStringList partes;
    uint64_t resto = numero;
    for (const Escala& e : kEscalas) {
        const uint64_t q = resto / e.valor;
        resto %= e.valor;
        if (q == 0)
            continue;
        if (e.valor == 1000 && q == 1)
            partes << Texto(e.singular); // "mil", never "um mil"
        else
            partes << NumeroPorExtenso(q) + QLatin1Char(' ')
                    + Texto(q == 1 ? e.singular : e.plural);
    }
    if (resto > 0) {
        const QString ultimo = Grupo(int(resto));
        if (!partes.isEmpty() && (resto < 100 || resto % 100 == 0))
            partes << QStringLiteral("e ") + ultimo;
        else
            partes << ultimo;
    }
    return partes.join(QLatin1Char(' '));
}

QString SenhaFalada(const QString& senha)
{
    const QString s = senha.trimmed();
    // Fifteen digits fit easily in 64 bits, so toULongLong cannot overflow; a longer number is
    // read digit by digit.
    bool soDigitos = !s.isEmpty() && s.size() <= 15;
    for (QChar c : s)
        soDigitos = soDigitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // A lone "0" still counts as a number and is read "zero".
    if (soDigitos && (s.size() == 1 || s[0] != QLatin1Char('0')))
        return NumeroPorExtenso(s.toULongLong());

    QStringList sinais;
    for (QChar c : s) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            sinais << Texto(kUnidades[size_t(c.unicode() - '0')]);
            continue;
        }
        // An accented letter is read as its base letter: "Ç" decomposes to "C" and a cedilla, and
        // gives "cê".
        const QChar base = c.decompositionTag() == QChar::Canonical ? c.decomposition().at(0) : c;
        const char16_t u = base.toUpper().unicode();
        if (u >= u'A' && u <= u'Z')
            sinais << Texto(kLetras[size_t(u - u'A')]);
    }
    return sinais.join(QLatin1Char(' '));
}

QString TextoAnuncio(const QString& senha, const QString& infAdicional)
{
    const QString numero = SenhaFalada(senha);
    if (numero.isEmpty())
        return {};
    const QString nome = infAdicional.trimmed();
    QString frase = QStringLiteral("Senha ") + numero;
    if (!nome.isEmpty() && nome != QLatin1String("PEDIDO"))
        frase += QStringLiteral(", ") + nome;
    return frase;
}

bool ChamadaNova(EstadoNovidade& estado, bool existe, int32_t seq)
{
    const bool primeira = estado.bPrimeiraLeitura;
    // With 7 seen, then a blank poll, then 7 again, seq equals iSeq and nothing is new. When the
    // first poll was blank, bHavia is still false and the next call is new whatever its number.
    const bool mudou = existe && (!estado.bHavia || seq != estado.iSeq);
    estado.bPrimeiraLeitura = false;
    // An emptied slot keeps the last number seen, so a call that comes back after a
    // blank poll is not taken for a new one.
    if (existe) {
        estado.bHavia = true;
        estado.iSeq = seq;
    }
    return mudou && !primeira;
}

QuandoFalar DecidirFala(bool bVoz, bool bNova, bool bAlertaIniciado)
{
    if (!bVoz || !bNova)
        return QuandoFalar::Nunca;
    return bAlertaIniciado ? QuandoFalar::AoFimDoAlerta : QuandoFalar::Agora;
}

bool FalarAposAviso(bool bPendente, bool bTocarDeNovo, bool bFimProprio)
{
    return bPendente && !bTocarDeNovo && bFimProprio;
}
