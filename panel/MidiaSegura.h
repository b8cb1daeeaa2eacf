#pragma once
// Media names come from the registration row in the database: a name may reach into
// a subfolder of its media folder but never out of it.
#include <QString>

// True when nome, read with both "/" and "\" as separators, stays inside the folder it
// is joined to: not absolute, no drive or server prefix, and no ".." part that climbs
// above the folder (".." inside a subfolder is fine).
bool NomeMidiaDentroDaPasta(const QString& nome);

// CaminhoMidia for a name that stays inside exeDir/PainelSenha/pasta; for any other
// an empty path (no picture, no sound) and one event line naming the refused name.
QString CaminhoMidiaSeguro(const QString& exeDir, const QString& pasta, const QString& nome);
