#include "common/Recursos.h"

#include "common/IniFile.h"

namespace {

const QString kSecao = QStringLiteral("Recursos");

const QString kSemOperador = QStringLiteral("SemOperador");
const QString kVoz = QStringLiteral("Voz");
const QString kDestaque = QStringLiteral("Destaque");
const QString kDestaqueSegundos = QStringLiteral("DestaqueSegundos");

QString simNao(bool b)
{
    return b ? QStringLiteral("sim") : QStringLiteral("não");
}

bool Ligado(const QString& arquivo, const QString& chave)
{
    return IniFile::read(arquivo, kSecao, chave, QString()) == QLatin1String("1");
}

} // namespace

Recursos LerRecursos(const QString& arquivoIni)
{
    Recursos r;
    r.bSemOperador = Ligado(arquivoIni, kSemOperador);
    r.bVoz = Ligado(arquivoIni, kVoz);
    r.bDestaque = Ligado(arquivoIni, kDestaque);
    bool ok = false;
    const int s = IniFile::read(arquivoIni, kSecao, kDestaqueSegundos, QString()).toInt(&ok);
    if (ok && s >= 1 && s <= 60)
        r.iDestaqueSegundos = s;
    const int prazo = IniFile::read(arquivoIni, kSecao, QStringLiteral("PrazoServidor"), QString())
                          .toInt(&ok);
    if (ok && prazo >= 3 && prazo <= 120)
        r.iPrazoServidorSegundos = prazo;
    r.sStatus = IniFile::read(arquivoIni, kSecao, QStringLiteral("Status"), QString()).trimmed();
    return r;
}

QStringList AvisosRecursos(const QString& arquivoIni)
{
    QStringList avisos;
    auto aviso = [&](const QString& chave, const QString& valor, const QString& usado) {
        avisos << QStringLiteral("Valor inválido em [Recursos] %1=%2 (%3): usado %4")
                      .arg(chave, valor, arquivoIni, usado);
    };
    for (const QString& chave : {kSemOperador, kVoz, kDestaque}) {
        const QString v = IniFile::read(arquivoIni, kSecao, chave, QString());
        if (!v.isEmpty() && v != QLatin1String("0") && v != QLatin1String("1"))
            aviso(chave, v, QStringLiteral("0 (desligado)"));
    }
    const QString v = IniFile::read(arquivoIni, kSecao, kDestaqueSegundos, QString());
    bool ok = false;
    const int s = v.toInt(&ok);
    if (!v.isEmpty() && !(ok && s >= 1 && s <= 60))
        aviso(kDestaqueSegundos, v, QString::number(Recursos{}.iDestaqueSegundos));
    const QString prazo = IniFile::read(arquivoIni, kSecao, QStringLiteral("PrazoServidor"), QString());
    const int p = prazo.toInt(&ok);
    if (!prazo.isEmpty() && !(ok && p >= 3 && p <= 120))
        aviso(QStringLiteral("PrazoServidor"), prazo, QString::number(Recursos{}.iPrazoServidorSegundos));
    return avisos;
}

QString TextoRecursos(const Recursos& r)
{
    return QStringLiteral("sem operador: %1, voz: %2, destaque: %3, segundos de destaque: %4")
        .arg(simNao(r.bSemOperador), simNao(r.bVoz), simNao(r.bDestaque))
        .arg(r.iDestaqueSegundos);
}
