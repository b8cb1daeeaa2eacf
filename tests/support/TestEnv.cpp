#include "TestEnv.h"

#include <QProcessEnvironment>

namespace
{
QString env(const char* name, const char* def)
{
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
