/*
 * Takes each test-server setting from the process environment or a built-in default, and reads a
 * log file as text lines with the leading stamp cut off.
 */
#include "TestEnv.h"

#include <QFile>
#include <QProcessEnvironment>

namespace
{
QString env(const char* name, const char* def)
{
    // A variable set to an empty string counts as unset, so the default applies.
    const QString v = QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
    return v.isEmpty() ? QString::fromLatin1(def) : v;
}
} // namespace

namespace TestEnv
{
QString fbHost()
{
    return env("VPS_TEST_FB_HOST", "127.0.0.1");
}
QString fbUser()
{
    return env("VPS_TEST_FB_USER", "SYSDBA");
}
QString fbPassword()
{
    return env("VPS_TEST_FB_PASSWORD", "tarnvesel");
}
QString fbDir()
{
    return env("VPS_TEST_FB_DIR", "/tmp/vps-firebird");
}
} // namespace TestEnv

QStringList TestEnv::LinhasDoRegistro(const QString& arquivo)
{
    // "yyyy-MM-dd hh:mm:ss " before each line
    constexpr qsizetype kCarimbo = 20;
    QFile f(arquivo);
    QStringList linhas;
    // A file that cannot be opened gives an empty list.
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.isEmpty())
                linhas << QString::fromUtf8(l.mid(kCarimbo));
    return linhas;
}
