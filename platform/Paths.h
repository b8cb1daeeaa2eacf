#pragma once
// Where the panel keeps its own settings file on this machine.
#include <QString>

// Folder of the panel settings file, with a closing separator.
QString PanelSettingsDir();
// Full path of the panel settings file "VornPainelSenha.Ini".
QString PanelSettingsFile();
// The event log beside it: "VornPainelSenha.log".
QString PanelLogFile();
