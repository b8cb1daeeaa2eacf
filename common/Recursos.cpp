#include "common/Recursos.h"

#include "common/IniFile.h"

namespace {

const QString kSecao = QStringLiteral("Recursos");

bool Ligado(const QString& arquivo, const QString& chave)
{
    return IniFile::read(arquivo, kSecao, chave, QString()) == QLatin1String("1");
}

} // namespace

Recursos LerRecursos(const QString& arquivoIni)
{
    Recursos r;
    r.bSemOperador = Ligado(arquivoIni, QStringLiteral("SemOperador"));
    r.bVoz = Ligado(arquivoIni, QStringLiteral("Voz"));
    r.bDestaque = Ligado(arquivoIni, QStringLiteral("Destaque"));
    bool ok = false;
    const int s = IniFile::read(arquivoIni, kSecao, QStringLiteral("DestaqueSegundos"), QString())
                      .toInt(&ok);
    if (ok && s >= 1 && s <= 60)
        r.iDestaqueSegundos = s;
    const int prazo = IniFile::read(arquivoIni, kSecao, QStringLiteral("PrazoServidor"), QString())
                          .toInt(&ok);
    if (ok && prazo >= 3 && prazo <= 120)
        r.iPrazoServidorSegundos = prazo;
    return r;
}
