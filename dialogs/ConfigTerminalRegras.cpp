/*
 * Reads box texts as 16-bit numbers, checks them in a fixed order and sorts typed characters, in
 * functions that keep no state and depend on their arguments alone.
 */
#include "dialogs/ConfigTerminalRegras.h"

#include "common/IntegerText.h"

namespace ConfigTerminalRegras
{

int16_t LerNumero(const QString& texto)
{
    // Values outside 16 bits wrap instead of failing: "65537" is read as 1, and "40000" as -25536,
    // which Validar then refuses.
    return ToInt16(StrToIntDef(texto, 0));
}

Validacao Validar(int16_t painel, int16_t terminal)
{
    if (painel <= 0)
        return Validacao::PainelInvalido;
    if (terminal <= 0)
        return Validacao::TerminalInvalido;
    return Validacao::Ok;
}

QString MensagemDe(Validacao v)
{
    switch (v) {
    case Validacao::PainelInvalido:
        return QStringLiteral("Número do Painel de Senha inválido.");
    case Validacao::TerminalInvalido:
        return QStringLiteral("Número do Terminal inválido.");
    case Validacao::Ok:
        break;
    }
    return QString();
}

QString PastaDoArquivo(const QString& arquivo)
{
    const int i
        = qMax(arquivo.lastIndexOf(QLatin1Char('\\')), arquivo.lastIndexOf(QLatin1Char('/')));
    // Both searches give -1 when no separator is found; "a/b.ini" gives i = 1 and so "a/".
    return i < 0 ? QString() : arquivo.left(i + 1);
}

Caractere FiltrarCaractere(QChar c)
{
    if (c == QLatin1Char('\r'))
        return Caractere::ProximoCampo;
    if (c == QLatin1Char('\b') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
        return Caractere::Aceito;
    return Caractere::Descartado;
}

} // namespace ConfigTerminalRegras
