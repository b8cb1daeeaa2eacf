#include "database/IBX.h"

#include <QHash>
#include <cerrno>
#include <iconv.h>

namespace
{

// Decodes each byte of an 8-bit code page through iconv once. Bytes the code page
// leaves undefined map to the code point of the same value, as Windows does.
bool buildTable(const QByteArray& name, std::array<char16_t, 256>& table)
{
    iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    bool singleByte = true;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[8] = {};
        char* inp = &in;
        char* outp = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // reset shift state
        const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        const size_t produced = sizeof out - outLeft;
        if (r == static_cast<size_t>(-1) || produced != 2) {
            // EINVAL: the byte starts a multi-byte sequence, so not an 8-bit code page.
            // EILSEQ: a byte the code page leaves undefined.
            if (b < 0x80 || (r == static_cast<size_t>(-1) && errno == EINVAL) || produced > 2)
                singleByte = false;
            table[b] = static_cast<char16_t>(b);
            continue;
        }
        table[b] = static_cast<char16_t>(
            static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
    }
    iconv_close(cd);
    // Every ASCII byte must stand for itself in a code page we accept.
    for (int b = 0; b < 0x80 && singleByte; ++b)
        singleByte = table[b] == b;
    return singleByte;
}

} // namespace

void TIBDatabase::setCodePage(const QByteArray& name)
{
    std::array<char16_t, 256> table {};
    if (!buildTable(name, table))
        throw EIBClientError(
            QStringLiteral("Unknown or multi-byte code page: %1").arg(QString::fromLatin1(name)));
    m_codePage = name;
    m_toUnicode = table;
}

QString TIBDatabase::decode(const char* data, size_t size) const
{
    QString s;
    s.resize(static_cast<qsizetype>(size));
    for (size_t i = 0; i < size; ++i)
        s[static_cast<qsizetype>(i)] = QChar(m_toUnicode[static_cast<unsigned char>(data[i])]);
    return s;
}

QByteArray TIBDatabase::encode(const QString& text) const
{
    QHash<char16_t, char> back;
    for (int b = 255; b >= 0; --b)
        back.insert(m_toUnicode[b], static_cast<char>(b));
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const auto it = back.constFind(c.unicode());
        // A character the code page cannot hold is sent as "?".
        out.append(it == back.constEnd() ? '?' : *it);
    }
    return out;
}
