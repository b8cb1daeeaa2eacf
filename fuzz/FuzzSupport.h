#pragma once
// Helpers shared by the fuzz targets: text from the fuzzer's bytes and a loud stop
// that libFuzzer records as a crash with the input that caused it.
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>

namespace Fuzz
{

// Short texts are UTF-8; a leading byte 0x01 makes the rest UTF-16 so that lone
// surrogates and other code units UTF-8 cannot carry reach the parsers too.
inline QString Texto(FuzzedDataProvider& fdp, size_t maxBytes)
{
    const std::string bytes = fdp.ConsumeRandomLengthString(maxBytes);
    if (!bytes.empty() && bytes[0] == '\x01') {
        QString s;
        for (size_t i = 1; i + 1 < bytes.size(); i += 2)
            s.append(QChar(char16_t(static_cast<unsigned char>(bytes[i])
                | static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return s;
    }
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline QByteArray Visivel(const QString& s)
{
    QByteArray out;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F && u != u'\\')
            out.append(static_cast<char>(u));
        else
            out.append(QStringLiteral("\\u%1").arg(u, 4, 16, QChar(u'0')).toLatin1());
    }
    return out;
}

[[noreturn]] inline void Falha(const char* oque, const QString& detalhe = {})
{
    std::fprintf(stderr, "FUZZ FAILURE: %s %s\n", oque, Visivel(detalhe).constData());
    std::abort();
}

} // namespace Fuzz
