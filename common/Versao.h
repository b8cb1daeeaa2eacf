#pragma once
// The version of the panel and its tools, and their common "--versao" switch.
#include <QString>

// The program's name: its lock files, its settings and log file names, --versao.
inline const QString kNomePrograma = QStringLiteral("VornPainelSenha");

// "1.0": the project version this build was made from.
QString Versao();
// "<programa> <versão>", the one line --versao prints.
QString TextoVersao(const QString& programa);
// True when the first argument is exactly "--versao". Checked before anything else
// starts (no window, no settings, no database).
bool PedeVersao(int argc, const char* const* argv);
