#pragma once
// Where the test database server is and how to log in. Overridable by environment:
// VPS_TEST_FB_HOST (default 127.0.0.1), VPS_TEST_FB_USER (SYSDBA),
// VPS_TEST_FB_PASSWORD (tarnvesel), VPS_TEST_FB_DIR (/tmp/vps-firebird).
#include <QString>
#include <QStringList>

namespace TestEnv
{
// The lines of the program's event log, without their time stamps.
QStringList LinhasDoRegistro(const QString& arquivo);

QString fbHost();
QString fbUser();
QString fbPassword();
QString fbDir();
} // namespace TestEnv
