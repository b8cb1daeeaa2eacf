#include "common/Registro.h"

#include <QDateTime>
#include <cstdio>

void RegistrarEvento(const QString& texto)
{
    const QByteArray linha
        = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss "))
           + texto + QLatin1Char('\n'))
              .toUtf8();
    std::fwrite(linha.constData(), 1, size_t(linha.size()), stderr);
    std::fflush(stderr);
}
