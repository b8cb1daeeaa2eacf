#include "platform/Paths.h"

QString PanelSettingsDir()
{
    return QStringLiteral("C:\\PDVZabrel\\");
}

QString PanelSettingsFile()
{
    return QStringLiteral("C:\\PDVZabrel\\VornPainelSenha.Ini");
}

QString PanelLogFile()
{
    return QStringLiteral("C:\\PDVZabrel\\VornPainelSenha.log");
}
