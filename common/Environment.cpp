/*
 * Answers from the context's function when one is set, otherwise from Qt. The folder and the title
 * are both cut from exeFilePath, so a replaced path changes them too.
 */
#include "common/Environment.h"

#include "common/Caminhos.h"
#include "common/Contexto.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace Env
{

namespace
{
qsizetype lastSeparator(const QString& path)
{
    // Both kinds of separator count on every platform; -1 when the path has neither.
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}
} // namespace

QString exeFilePath()
{
    if (const auto& f = ContextoAtual().caminhoExecutavel)
        return f();
    // Without an application object the path is empty: exeDir then gives the current folder and
    // applicationTitle an empty text.
    if (!QCoreApplication::instance())
        return QString();
#ifdef Q_OS_WIN
    return QCoreApplication::applicationFilePath();
#else
    // as started, not with its links resolved: a linked ZabrelWin folder stays one
    return CaminhoComoIniciado(QCoreApplication::arguments().value(0), qEnvironmentVariable("PWD"),
        QDir::currentPath(), qEnvironmentVariable("PATH"), QCoreApplication::applicationFilePath());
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

QDateTime now()
{
    if (const auto& f = ContextoAtual().agora)
        return f();
    return QDateTime::currentDateTime();
}

qint64 steadyMs()
{
    if (const auto& f = ContextoAtual().relogioEstavel)
        return f();
    // Starts at the first call that reaches it, so a single reading means nothing; subtract two.
    static const QElapsedTimer inicio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return inicio.elapsed();
}

QString applicationTitle()
{
    const QString path = exeFilePath();
    // With no separator this is mid(0), the whole path.
    QString name = path.mid(lastSeparator(path) + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QStringList arguments()
{
    if (const auto& f = ContextoAtual().argumentos)
        return f();
    return QCoreApplication::arguments();
}

} // namespace Env
