#pragma once
// Qt's own texts (context menus of the edit boxes, standard buttons) in Brazilian
// Portuguese, from Qt's translation catalogues.
#include <QString>

class QCoreApplication;

// Installs qtbase_pt_BR into app, looked up in Qt's translations folder (Debian package
// qt6-translations-l10n) and then in "translations" beside the executable (where
// windeployqt puts it). False when no catalogue was found: the texts stay in English.
bool InstalarTraducoesQt(QCoreApplication& app, const QString& exeDir);
