/*
 * Gives the version from the generated header as text and recognises the switch that asks for it.
 */
#include "common/Versao.h"

#include "common/Versao_gerada.h"

#include <cstring>

QString Versao()
{
    return QStringLiteral(VPS_VERSAO);
}

QString TextoVersao(const QString& programa)
{
    return programa + QLatin1Char(' ') + Versao();
}

bool PedeVersao(int argc, const char* const* argv)
{
    return argc > 1 && argv[1] != nullptr && std::strcmp(argv[1], "--versao") == 0;
}
