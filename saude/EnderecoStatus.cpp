/*
 * Turns a configured text into an address and port to listen on, and back into text. The reader
 * tries a bare port first, then splits host from port and validates each; bad input gives nullopt
 * rather than a default.
 */
#include "saude/EnderecoStatus.h"

namespace
{

std::optional<quint16> Porta(const QString& s)
{
    // digits only: toUInt would take blanks and a sign
    if (s.isEmpty() || s.size() > 5)
        return std::nullopt;
    for (QChar c : s) {
        // isDigit also accepts digits of other scripts, which lie above '9' in Unicode.
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    }
    // Five digits at most, so this cannot overflow; 99999 falls to the range check.
    const uint p = s.toUInt();
    if (p < 1 || p > 65535)
        return std::nullopt;
    return quint16(p);
}

} // namespace

std::optional<EnderecoStatus> LerEnderecoStatus(const QString& sValor)
{
    const QString v = sValor.trimmed();
    // A port alone, such as "8080", means loopback, not every interface.
    if (const auto p = Porta(v))
        return EnderecoStatus { QHostAddress(QHostAddress::LocalHost), *p };

    QString host;
    QString porta;
    if (v.startsWith(QLatin1Char('['))) {
        const qsizetype fim = v.indexOf(QLatin1String("]:"));
        if (fim < 0)
            return std::nullopt;
        // For "[::1]:8080" fim is 4: host "::1", port "8080".
        host = v.mid(1, fim - 1);
        porta = v.mid(fim + 2);
        if (!host.contains(QLatin1Char(':')))
            return std::nullopt; // brackets are for IPv6 only
    } else {
        const qsizetype dois = v.lastIndexOf(QLatin1Char(':'));
        // Also refuses a missing colon (-1) and an empty host (0).
        if (dois <= 0 || v.indexOf(QLatin1Char(':')) != dois)
            return std::nullopt; // IPv6 needs its brackets
        host = v.left(dois);
        porta = v.mid(dois + 1);
    }
    const auto p = Porta(porta);
    if (!p)
        return std::nullopt;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return EnderecoStatus { QHostAddress(QHostAddress::LocalHost), *p };
    QHostAddress a;
    // setAddress also takes forms such as "1" or "0x7f.1"; only the usual ones pass
    if (!a.setAddress(host) || host.contains(QLatin1Char('%')))
        return std::nullopt;
    // "127.1" has one dot and stops here.
    if (a.protocol() == QAbstractSocket::IPv4Protocol && host.count(QLatin1Char('.')) != 3)
        return std::nullopt;
    return EnderecoStatus { a, *p };
}

QString TextoEndereco(const EnderecoStatus& e)
{
    // Brackets separate IPv6 colons from the port's, as LerEnderecoStatus requires.
    const QString host = e.endereco.protocol() == QAbstractSocket::IPv6Protocol
        ? QLatin1Char('[') + e.endereco.toString() + QLatin1Char(']')
        : e.endereco.toString();
    return host + QLatin1Char(':') + QString::number(e.porta);
}
