/*
 * Names the settings and log files under one fixed folder, spelled out separately in each
 * function.
 */
#include "common/Versao.h"
#include "platform/Paths.h"

QString PanelSettingsDir()
{
    return QStringLiteral("C:\\PDVZabrel\\");
}

QString PanelSettingsFile()
{
    return QStringLiteral("C:\\PDVZabrel\\") + kNomePrograma + QStringLiteral(".Ini");
}

QString PanelLogFile()
{
    return QStringLiteral("C:\\PDVZabrel\\") + kNomePrograma + QStringLiteral(".log");
}
