#include "common/Recursos.h"

#include "common/IniFile.h"

namespace
{

const QString kSecao = QStringLiteral("Recursos");

// A switch: on only for exactly "1". "0" and an empty value are the usual ways of
// saying off; anything else is worth a line in the log.
bool Ligado(const QString& arquivo, const QString& chave, QStringList& avisos)
{
    const QString v = IniFile::read(arquivo, kSecao, chave, QString());
    if (v == QLatin1String("1"))
        return true;
    if (!v.isEmpty() && v != QLatin1String("0"))
        avisos
            << QStringLiteral("Recursos: %1=%2 não é 0 nem 1; usando 0 (desligado)").arg(chave, v);
    return false;
}

int Inteiro(const QString& arquivo, const QString& chave, int padrao, int minimo, int maximo,
    QStringList& avisos)
{
    const QString v = IniFile::read(arquivo, kSecao, chave, QString());
    if (v.isEmpty())
        return padrao;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok && n >= minimo && n <= maximo)
        return n;
    avisos << QStringLiteral("Recursos: %1=%2 fora de %3 a %4; usando %5")
                  .arg(chave, v)
                  .arg(minimo)
                  .arg(maximo)
                  .arg(padrao);
    return padrao;
}

} // namespace

Recursos LerRecursos(const QString& arquivoIni)
{
    Recursos r;
    r.bSemOperador = Ligado(arquivoIni, QStringLiteral("SemOperador"), r.avisos);
    r.bVoz = Ligado(arquivoIni, QStringLiteral("Voz"), r.avisos);
    r.bDestaque = Ligado(arquivoIni, QStringLiteral("Destaque"), r.avisos);
    r.iDestaqueSegundos
        = Inteiro(arquivoIni, QStringLiteral("DestaqueSegundos"), 5, 1, 60, r.avisos);
    r.bEscala = Ligado(arquivoIni, QStringLiteral("Escala"), r.avisos);
    r.bAjustar = Ligado(arquivoIni, QStringLiteral("Ajustar"), r.avisos);
    r.bUmaPorVez = Ligado(arquivoIni, QStringLiteral("UmaPorVez"), r.avisos);
    r.iSegundosPorChamada = Inteiro(arquivoIni, QStringLiteral("SegundosPorChamada"),
        kSegundosPorChamadaPadrao, kMinSegundosPorChamada, kMaxSegundosPorChamada, r.avisos);
    return r;
}
