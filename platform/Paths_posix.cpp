#include "common/Versao.h"
#include "platform/Paths.h"

#include <QDir>

// No drive C: here. $PDVZABREL_DIR chooses the folder (tests and installations that
// keep it elsewhere); the default is ~/PDVZabrel.
QString PanelSettingsDir()
{
    QString dir = qEnvironmentVariable("PDVZABREL_DIR");
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/PDVZabrel");
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString PanelSettingsFile()
{
    return PanelSettingsDir() + kNomePrograma + QStringLiteral(".Ini");
}

QString PanelLogFile()
{
    return PanelSettingsDir() + kNomePrograma + QStringLiteral(".log");
}
