#include "common/Environment.h"

#include "common/Caminhos.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace Env {

namespace {
struct Overrides {
    std::function<QString()> exeFilePath;
    std::function<QSize()> screenSize;
    std::function<QDateTime()> now;
};

Overrides& overrides()
{
    static Overrides o;
    return o;
}

qsizetype lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}
} // namespace

QString exeFilePath()
{
    if (overrides().exeFilePath)
        return overrides().exeFilePath();
    if (!QCoreApplication::instance())
        return QString();
#ifdef Q_OS_WIN
    return QCoreApplication::applicationFilePath();
#else
    // as started, not with its links resolved: a linked ZabrelWin folder stays one
    return CaminhoComoIniciado(QCoreApplication::arguments().value(0),
                               qEnvironmentVariable("PWD"), QDir::currentPath(),
                               qEnvironmentVariable("PATH"),
                               QCoreApplication::applicationFilePath());
#endif
}

QString exeDir()
{
    const QString path = exeFilePath();
    const qsizetype sep = lastSeparator(path);
    if (sep < 0)
        return QDir::toNativeSeparators(QDir::currentPath() + u'/');
    // the folder keeps its closing separator
    return QDir::toNativeSeparators(path.left(sep + 1));
}

QSize screenSize()
{
    if (overrides().screenSize)
        return overrides().screenSize();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

QDateTime now()
{
    if (overrides().now)
        return overrides().now();
    return QDateTime::currentDateTime();
}

QString applicationTitle()
{
    const QString path = exeFilePath();
    QString name = path.mid(lastSeparator(path) + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

void overrideExeFilePath(std::function<QString()> f)
{
    overrides().exeFilePath = std::move(f);
}

void overrideScreenSize(std::function<QSize()> f)
{
    overrides().screenSize = std::move(f);
}

void overrideNow(std::function<QDateTime()> f)
{
    overrides().now = std::move(f);
}

void resetOverrides()
{
    overrides() = Overrides{};
}

} // namespace Env
