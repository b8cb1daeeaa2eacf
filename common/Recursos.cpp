/*
 * Loads the optional features of one settings section, lists the values it cannot use and words
 * the result for the log. Each key is a separate IniFile::read, so the file is opened anew for
 * every one. Loading falls back on defaults without a word; the warnings come from a second
 * reading of the same keys. The two passes share the key names and the parsing of seconds, but the
 * ranges 1 to 60 and 3 to 120 are written in both and must change together.
 */
#include "common/Recursos.h"

#include "common/IniFile.h"

namespace
{

const QString kSecao = QStringLiteral("Recursos");

const QString kSemOperador = QStringLiteral("SemOperador");
const QString kVoz = QStringLiteral("Voz");
const QString kDestaque = QStringLiteral("Destaque");
const QString kDestaqueSegundos = QStringLiteral("DestaqueSegundos");
const QString kEscala = QStringLiteral("Escala");
const QString kAjustar = QStringLiteral("Ajustar");
const QString kUmaPorVez = QStringLiteral("UmaPorVez");
const QString kSegundosPorChamada = QStringLiteral("SegundosPorChamada");
const QString kPrazoServidor = QStringLiteral("PrazoServidor");
const QString kStatusTela = QStringLiteral("StatusTela");

QString simNao(bool b)
{
    return b ? QStringLiteral("sim") : QStringLiteral("não");
}

// IniFile::read has already taken off outer blanks and one pair of quotes, so a quoted "1" counts
// as on; "01", "sim" or a missing key is off.
bool Ligado(const QString& arquivo, const QString& chave)
{
    return IniFile::read(arquivo, kSecao, chave, QString()) == QLatin1String("1");
}

// Whole seconds from `minimo` to `maximo`; nullopt for anything else (absent included).
std::optional<int> Segundos(const QString& valor, int minimo, int maximo)
{
    bool ok = false;
    const int s = valor.toInt(&ok);
    if (ok && s >= minimo && s <= maximo)
        return s;
    return std::nullopt;
}

} // namespace

Recursos LerRecursos(const QString& arquivoIni)
{
    Recursos r;
    r.bSemOperador = Ligado(arquivoIni, kSemOperador);
    r.bVoz = Ligado(arquivoIni, kVoz);
    r.bDestaque = Ligado(arquivoIni, kDestaque);
    // The struct's own initial value is the fallback: "60" is taken, while "61", "0" or a missing
    // key leaves 5.
    r.iDestaqueSegundos
        = Segundos(IniFile::read(arquivoIni, kSecao, kDestaqueSegundos, QString()), 1, 60)
              .value_or(r.iDestaqueSegundos);
    r.iPrazoServidorSegundos
        = Segundos(IniFile::read(arquivoIni, kSecao, kPrazoServidor, QString()), 3, 120)
              .value_or(r.iPrazoServidorSegundos);
    // Kept as text: the status address, its key and the screen name are not judged here, and
    // AvisosRecursos does not report them either. trimmed() also removes blanks that stood inside
    // the quotes.
    r.sStatus = IniFile::read(arquivoIni, kSecao, QStringLiteral("Status"), QString()).trimmed();
    r.sStatusChave
        = IniFile::read(arquivoIni, kSecao, QStringLiteral("StatusChave"), QString()).trimmed();
    r.bStatusTela = Ligado(arquivoIni, kStatusTela);
    r.bEscala = Ligado(arquivoIni, kEscala);
    r.bAjustar = Ligado(arquivoIni, kAjustar);
    r.bUmaPorVez = Ligado(arquivoIni, kUmaPorVez);
    r.iSegundosPorChamada
        = Segundos(IniFile::read(arquivoIni, kSecao, kSegundosPorChamada, QString()),
            kMinSegundosPorChamada, kMaxSegundosPorChamada)
              .value_or(kSegundosPorChamadaPadrao);
    r.sTela = IniFile::read(arquivoIni, kSecao, QStringLiteral("Tela"), QString()).trimmed();
    return r;
}

QStringList AvisosRecursos(const QString& arquivoIni)
{
    QStringList avisos;
    // One arg() call with all four texts fills the markers in a single pass, so a "%1" inside a
    // value or path stays as it is.
    auto aviso = [&](const QString& chave, const QString& valor, const QString& usado) {
        avisos << QStringLiteral("Valor inválido em [Recursos] %1=%2 (%3): usado %4")
                      .arg(chave, valor, arquivoIni, usado);
    };
    for (const QString& chave :
        { kSemOperador, kVoz, kDestaque, kEscala, kAjustar, kUmaPorVez, kStatusTela }) {
        // A missing key reads as empty and gives no warning, just like a key left blank.
        const QString v = IniFile::read(arquivoIni, kSecao, chave, QString());
        if (!v.isEmpty() && v != QLatin1String("0") && v != QLatin1String("1"))
            aviso(chave, v, QStringLiteral("0 (desligado)"));
    }
    struct Faixa {
        const QString& chave;
        int minimo, maximo, padrao;
    };
    // The defaults come from a freshly built Recursos or the shared constant, so the warning names
    // the value LerRecursos falls back on: DestaqueSegundos=61 is reported with 5 as the value
    // used.
    for (const Faixa& f : { Faixa { kDestaqueSegundos, 1, 60, Recursos {}.iDestaqueSegundos },
             Faixa { kSegundosPorChamada, kMinSegundosPorChamada, kMaxSegundosPorChamada,
                 kSegundosPorChamadaPadrao },
             Faixa { kPrazoServidor, 3, 120, Recursos {}.iPrazoServidorSegundos } }) {
        const QString v = IniFile::read(arquivoIni, kSecao, f.chave, QString());
        if (!v.isEmpty() && !Segundos(v, f.minimo, f.maximo))
            aviso(f.chave, v, QString::number(f.padrao));
    }
    return avisos;
}

QString TextoRecursos(const Recursos& r)
{
    // The first arg() fills %1 to %3 together; the second then takes the lowest marker left, %4.
    QString texto
        = QStringLiteral("sem operador: %1, voz: %2, destaque: %3, segundos de destaque: %4")
              .arg(simNao(r.bSemOperador), simNao(r.bVoz), simNao(r.bDestaque))
              .arg(r.iDestaqueSegundos);
    // The display's own features only once one of them is on: a panel without them
    // logs the line it always has.
    if (r.bEscala || r.bAjustar || r.bUmaPorVez)
        texto += QStringLiteral(", escala: %1, ajustar: %2, uma por vez: %3, segundos por "
                                "chamada: %4")
                     .arg(simNao(r.bEscala), simNao(r.bAjustar), simNao(r.bUmaPorVez))
                     .arg(r.iSegundosPorChamada);
    if (!r.sTela.isEmpty())
        texto += QStringLiteral(", tela: %1").arg(r.sTela);
    return texto;
}
