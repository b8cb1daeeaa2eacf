#include "platform/untTravamento.h"

#include "common/Environment.h"
#include "common/IniFile.h"
#include "common/SystemError.h"
#include "common/untFuncoes.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

std::string nativeName(const QString& name)
{
#ifdef _WIN32
    return name.toUtf8().toStdString();
#else
    return QFile::encodeName(name).toStdString();
#endif
}

// The file holds single-byte text in the Windows ANSI code page.
QByteArray toAnsi(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const auto b = IniFile::encodeCp1252(QString(c));
        out += b ? *b : QByteArray("?");
    }
    return out;
}

} // namespace

double DayNumber(const QDateTime& when)
{
    const qint64 days = QDate(1899, 12, 30).daysTo(when.date());
    const double fraction = when.time().msecsSinceStartOfDay() / 86400000.0;
    // before the epoch the fraction still counts forward from the day's start, as the
    // family's day numbers do: -1.25 is 29 December 1899 06:00
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QString FormatDayNumber(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral(" NAN") : (value < 0 ? "-INF" : " INF");
    const QChar sign = value < 0 ? u'-' : u' ';
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0)
        return QString(sign) + QStringLiteral("0.00000000000000E+0000");

    // every digit of the binary value, so the rounding below sees the true sixteenth
    // digit and what follows it
    std::vector<char> buf(1100);
    std::snprintf(buf.data(), buf.size(), "%.800e", magnitude);
    const QByteArray text(buf.data());
    const qsizetype e = text.indexOf('e');
    QByteArray digits = text.left(e);
    digits.remove(1, 1); // the point
    int exponent = text.mid(e + 1).toInt();

    QByteArray kept = digits.left(15);
    if (digits.size() > 15 && digits[15] >= '5') {
        int i = 14;
        while (i >= 0 && kept[i] == '9') {
            kept[i] = '0';
            --i;
        }
        if (i >= 0) {
            kept[i] = char(kept[i] + 1);
        } else {
            kept = "1" + kept.left(14);
            ++exponent;
        }
    }
    return QString(sign) + QChar(kept[0]) + u'.' + QString::fromLatin1(kept.mid(1)) + u'E'
        + (exponent < 0 ? u'-' : u'+')
        + QStringLiteral("%1").arg(std::abs(exponent), 4, 10, QChar(u'0'));
}

QString LockFileName(int16_t PDV_CODIGO, const QString& Sistema, const QString& Path)
{
    QString folder = Path;
    const QString last = Right(folder, 1);
    if (!Empty(folder) && last != QStringLiteral("\\") && last != QStringLiteral("/"))
        folder += QDir::separator();
    return folder + QStringLiteral("ATIVO_") + Sistema + u'.'
        + StrZero(QString::number(PDV_CODIGO), 3);
}

QByteArray LockContentLine(int16_t PDV_CODIGO, const QString& Sistema, const QDateTime& when)
{
    return toAnsi(Sistema + u' ' + QString::number(PDV_CODIGO) + QStringLiteral(" ATIVADO EM ")
               + FormatDayNumber(DayNumber(when)))
        + "\r\n";
}

bool TravarJanela(
    int16_t PDV_CODIGO, const QString& Sistema, TextFileLock& Arq, const QString& Path)
{
    try {
        Arq.Assign(nativeName(LockFileName(PDV_CODIGO, Sistema, Path)));
        if (!Arq.Rewrite())
            return false;
        // the line is in the file as soon as the lock is held; a file that cannot take
        // it (full disk) is not left behind
        if (!Arq.Write(LockContentLine(PDV_CODIGO, Sistema, Env::now()).toStdString())
            || !Arq.Flush()) {
            Arq.Discard(Arq.FileName());
            return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

QString MotivoFalhaTrava(const TextFileLock& Arq)
{
#ifdef _WIN32
    const QString nome = QString::fromUtf8(Arq.FileName().c_str());
#else
    const QString nome = QFile::decodeName(Arq.FileName().c_str());
#endif
    const QString caminho = QDir::cleanPath(QDir::current().absoluteFilePath(nome));
    if (Arq.HeldElsewhere())
        return QStringLiteral("o arquivo de trava %1 está aberto por outro processo").arg(caminho);
    const QString motivo = SystemErrorText(Arq.LastError());
    return QStringLiteral("não foi possível criar o arquivo de trava %1: %2")
        .arg(caminho, motivo.isEmpty() ? QStringLiteral("motivo desconhecido") : motivo);
}

void DestravarJanela(int16_t PDV_CODIGO, const QString& Sistema, TextFileLock& Arq)
{
    try {
        // the release always works in the current folder
        Arq.CloseAndDelete(nativeName(LockFileName(PDV_CODIGO, Sistema, QString())));
    } catch (...) {
    }
}
