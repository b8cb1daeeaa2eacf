#pragma once
// What the program asks of its surroundings, injectable for tests: the executable's
// path, the screen size and the clock.
#include <QDateTime>
#include <QSize>
#include <QString>
#include <functional>

namespace Env {

// Full path of the running executable (QCoreApplication::applicationFilePath()).
QString exeFilePath();
// Folder of the executable with a closing native separator.
QString exeDir();
// Size of the primary screen in pixels.
QSize screenSize();
// Local time to the millisecond.
QDateTime now();
// The application title: executable name up to its first ".", all but the first
// character lower-cased ("Vornpainelsenha").
QString applicationTitle();

void overrideExeFilePath(std::function<QString()> f);
void overrideScreenSize(std::function<QSize()> f);
void overrideNow(std::function<QDateTime()> f);
void resetOverrides();

} // namespace Env
