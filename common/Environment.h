#pragma once
// What the program asks of its surroundings: the executable's path, the clock, the
// command line. Each answer comes from the context in force (common/Contexto.h).
// The screen size needs the GUI: gui/Tela.h.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Env
{

// Full path of the running executable (QCoreApplication::applicationFilePath()).
QString exeFilePath();
// Folder of the executable with a closing native separator.
QString exeDir();
// Local time to the millisecond.
QDateTime now();
// Milliseconds of a steady clock (never set back), for lengths of time.
qint64 steadyMs();
// The command line (program name first).
QStringList arguments();
// The application title: executable name up to its first ".", all but the first
// character lower-cased ("Vornpainelsenha").
QString applicationTitle();

} // namespace Env
