#include "common/IniFile.h"

#include "common/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <vector>

namespace IniFile
{

namespace
{

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined map to
// the C1 control with the same number, as Windows does, so every byte round-trips.
constexpr std::array<char16_t, 32> kCp1252High { {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
} };

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LEBom("\xFF\xFE", 2);
const QByteArray kUtf16BEBom("\xFE\xFF", 2);

bool isUtf16(Encoding enc)
{
    return enc == Encoding::Utf16LE || enc == Encoding::Utf16BE;
}

struct Line {
    QByteArray body; // without the line end
    QByteArray eol; // "\r\n", "\n" or empty for an unterminated last line
};

struct Parsed {
    enum Kind { Other, Section, Key } kind = Other;
    QString name;
    QString value; // raw text after the first "=" (keys only)
    qsizetype valueAt = 0; // byte offset in the body where the value starts
};

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

QString trimBlanks(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b].unicode()))
        ++b;
    while (e > b && isBlank(s[e - 1].unicode()))
        --e;
    return s.mid(b, e - b);
}

QString decodeLine(const QByteArray& bytes, Encoding enc)
{
    if (enc == Encoding::Cp1252)
        return decodeCp1252(bytes);
    // the file's byte order mark is gone already; one at the start of a line or value is
    // a character of it (fromUtf8 would drop it)
    QStringDecoder utf8(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

std::vector<Line> splitLines(const QByteArray& content)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        const qsizetype nl = content.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            line.body = content.mid(start);
            start = content.size();
        } else {
            line.body = content.mid(start, nl - start);
            line.eol = "\n";
            if (line.body.endsWith('\r')) {
                line.body.chop(1);
                line.eol = "\r\n";
            }
            start = nl + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

Parsed parseLine(const QByteArray& body, Encoding enc)
{
    Parsed p;
    const QString text = trimBlanks(decodeLine(body, enc));
    if (text.startsWith(u'[')) {
        qsizetype close = text.lastIndexOf(u']');
        if (close < 0)
            close = text.size();
        p.kind = Parsed::Section;
        p.name = trimBlanks(text.mid(1, close - 1));
        return p;
    }
    if (text.startsWith(u';'))
        return p;
    const qsizetype eq = body.indexOf('=');
    if (eq < 0)
        return p;
    p.name = trimBlanks(decodeLine(body.left(eq), enc));
    if (p.name.isEmpty())
        return p;
    p.kind = Parsed::Key;
    p.value = decodeLine(body.mid(eq + 1), enc);
    p.valueAt = eq + 1;
    while (p.valueAt < body.size() && (body[p.valueAt] == ' ' || body[p.valueAt] == '\t'))
        ++p.valueAt;
    return p;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of a UTF-16 file are held as UTF-8, so one line parser serves every
// encoding; the whole text goes back to UTF-16 when the file is written.
struct Document {
    Encoding encoding = Encoding::Ascii;
    QByteArray bom;
    std::vector<Line> lines;

    QByteArray bytes() const
    {
        QByteArray text;
        for (const Line& l : lines)
            text += l.body + l.eol;
        if (!isUtf16(encoding))
            return bom + text;
        QStringEncoder toUtf16(
            encoding == Encoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        const QByteArray out = toUtf16.encode(QString::fromUtf8(text));
        return bom + out;
    }
};

Document parseDocument(const QByteArray& content)
{
    Document doc;
    doc.encoding = detectEncoding(content);
    QByteArray rest = content;
    if (isUtf16(doc.encoding)) {
        doc.bom = content.left(2);
        QStringDecoder fromUtf16(
            doc.encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = fromUtf16.decode(content.mid(2));
        rest = text.toUtf8();
    } else if (content.startsWith(kUtf8Bom)) {
        doc.bom = kUtf8Bom;
        rest = content.mid(kUtf8Bom.size());
    }
    doc.lines = splitLines(rest);
    return doc;
}

// Index of the section header line, or -1.
qsizetype findSection(const Document& doc, const QString& section)
{
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const Parsed p = parseLine(doc.lines[i].body, doc.encoding);
        if (p.kind == Parsed::Section && sameName(p.name, section))
            return static_cast<qsizetype>(i);
    }
    return -1;
}

QString cleanValue(const QString& raw)
{
    QString v = trimBlanks(raw);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    if (v.size() > kMaxValueLength) {
        qsizetype n = kMaxValueLength;
        // never keep half of a surrogate pair
        if (v[n - 1].isHighSurrogate())
            --n;
        v.truncate(n);
    }
    return v;
}

bool hasLoneSurrogate(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return true;
    }
    return false;
}

QByteArray encodeFor(const QString& text, Encoding enc)
{
    if (enc == Encoding::Utf8 || isUtf16(enc))
        return text.toUtf8();
    if (const auto bytes = encodeCp1252(text))
        return *bytes;
    if (enc == Encoding::Ascii)
        return text.toUtf8();
    throw EInOutError(QStringLiteral("O valor \"%1\" contém caracteres que o arquivo não pode "
                                     "guardar.")
                          .arg(text));
}

// Refuses names and values that would not read back as written: line breaks, a key
// that would read as a section or a comment, blanks the reader trims from a name, half
// of a surrogate pair (no encoding holds it), a value longer than a read returns.
void checkNames(const QString& section, const QString& key, const QString& value)
{
    auto breaksLine = [](const QString& s) {
        return s.contains(u'\n') || s.contains(u'\r') || s.contains(QChar(u'\0'))
            || hasLoneSurrogate(s);
    };
    if (breaksLine(section) || breaksLine(key) || breaksLine(value) || key.contains(u'=')
        || trimBlanks(key).isEmpty() || trimBlanks(key) != key || key.startsWith(u'[')
        || key.startsWith(u';') || trimBlanks(section) != section || section.contains(u']')
        || value.size() > kMaxValueLength)
        throw EInOutError(QStringLiteral("Seção, chave ou valor inválido para arquivo INI: "
                                         "[%1] %2")
                              .arg(section, key));
}

// The text to put after "=": the value itself, or the value in double quotes when the
// reader would otherwise trim its blanks or take its own enclosing quotes away.
QString storedValue(const QString& value)
{
    const bool enclosed = value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front();
    if (enclosed || trimBlanks(value) != value)
        return u'"' + value + u'"';
    return value;
}

} // namespace

Encoding detectEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return Encoding::Utf8;
    if (bytes.startsWith(kUtf16LEBom))
        return Encoding::Utf16LE;
    if (bytes.startsWith(kUtf16BEBom))
        return Encoding::Utf16BE;
    bool ascii = true;
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return Encoding::Ascii;
    // stateless, so that a sequence cut off at the end of the file counts as an error
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decoding is lazy: it only happens when the result is taken
    const QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? Encoding::Cp1252 : Encoding::Utf8;
}

QString decodeCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F)
            out.append(QChar(kCp1252High[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

std::optional<QByteArray> encodeCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(static_cast<char>(u));
            continue;
        }
        bool found = false;
        for (size_t i = 0; i < kCp1252High.size(); ++i) {
            if (kCp1252High[i] == u) {
                out.append(static_cast<char>(0x80 + i));
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return out;
}

std::optional<QString> findValue(
    const QByteArray& content, const QString& section, const QString& key)
{
    const Document doc = parseDocument(content);
    const qsizetype s = findSection(doc, section);
    if (s < 0)
        return std::nullopt;
    for (size_t i = static_cast<size_t>(s) + 1; i < doc.lines.size(); ++i) {
        const Parsed p = parseLine(doc.lines[i].body, doc.encoding);
        if (p.kind == Parsed::Section)
            break;
        if (p.kind == Parsed::Key && sameName(p.name, key))
            return cleanValue(p.value);
    }
    return std::nullopt;
}

namespace
{

// The content with the value set, every new or changed text written in enc.
QByteArray compose(
    Document doc, const QString& section, const QString& key, const QString& stored, Encoding enc)
{
    // new lines follow the file: CRLF unless it already ends its lines with LF alone
    QByteArray eol = "\r\n";
    if (!doc.lines.empty() && doc.lines.front().eol == "\n")
        eol = "\n";

    auto finish = [&doc]() { return doc.bytes(); };
    // An unterminated last line that ends in a lone CR keeps it as part of its text,
    // so its end must be CRLF: an LF alone would join that CR into the line end.
    auto terminate = [&eol](Line& line) {
        if (line.eol.isEmpty())
            line.eol = line.body.endsWith('\r') ? QByteArray("\r\n") : eol;
    };

    const qsizetype s = findSection(doc, section);
    if (s < 0) {
        const QByteArray header = "[" + encodeFor(section, enc) + "]";
        const QByteArray entry = encodeFor(key, enc) + "=" + encodeFor(stored, enc);
        if (!doc.lines.empty())
            terminate(doc.lines.back());
        doc.lines.push_back({ header, eol });
        doc.lines.push_back({ entry, eol });
        return finish();
    }

    size_t lastFilled = static_cast<size_t>(s);
    for (size_t i = static_cast<size_t>(s) + 1; i < doc.lines.size(); ++i) {
        const Parsed p = parseLine(doc.lines[i].body, doc.encoding);
        if (p.kind == Parsed::Section)
            break;
        if (p.kind == Parsed::Key && sameName(p.name, key)) {
            Line& line = doc.lines[i];
            line.body = line.body.left(p.valueAt) + encodeFor(stored, enc);
            return finish();
        }
        if (!trimBlanks(decodeLine(doc.lines[i].body, doc.encoding)).isEmpty())
            lastFilled = i;
    }
    // the key goes after the section's last filled line, before any blank lines
    terminate(doc.lines[lastFilled]);
    const QByteArray entry = encodeFor(key, enc) + "=" + encodeFor(stored, enc);
    doc.lines.insert(
        doc.lines.begin() + static_cast<std::ptrdiff_t>(lastFilled) + 1, Line { entry, eol });
    return finish();
}

} // namespace

QByteArray setValue(
    const QByteArray& content, const QString& section, const QString& key, const QString& value)
{
    checkNames(section, key, value);
    const QString stored = storedValue(value);
    const Document doc = parseDocument(content);
    // a 7-bit file takes the code page when the new text fits it, else UTF-8
    Encoding enc = doc.encoding;
    if (enc == Encoding::Ascii)
        enc = encodeCp1252(section + key + stored) ? Encoding::Cp1252 : Encoding::Utf8;
    QByteArray out = compose(doc, section, key, stored, enc);

    // The encoding is guessed from the bytes on every read, so the new bytes must not
    // change the guess: code page text that happens to be valid UTF-8 ("Ã©") would
    // read back as other characters, and so would the whole file when the changed
    // line held its only bytes that are not UTF-8.
    if (enc == Encoding::Cp1252 && detectEncoding(out) == Encoding::Utf8) {
        if (doc.encoding != Encoding::Ascii)
            throw EInOutError(
                QStringLiteral("O valor \"%1\" mudaria a leitura do arquivo.").arg(value));
        out = compose(doc, section, key, stored, Encoding::Utf8);
    }
    return out;
}

QString read(const QString& path, const QString& section, const QString& key, const QString& def)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return def;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return def;
    return findValue(content, section, key).value_or(def);
}

void write(const QString& path, const QString& section, const QString& key, const QString& value)
{
    const QString failure = QStringLiteral("Não foi possível gravar o arquivo: \r") + path;
    QByteArray old;
    const QFileInfo info(path);
    // a link that leads nowhere (or to itself) is left as it is: following it could
    // create a file somewhere else, and replacing it would lose what it was meant for
    if (info.isSymLink() && !info.exists())
        throw EInOutError(failure);
    if (info.exists()) {
        QFile file(path);
        if (info.isDir() || !info.isWritable() || !file.open(QIODevice::ReadOnly))
            throw EInOutError(failure);
        old = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw EInOutError(failure);
    }
    const QByteArray content = setValue(old, section, key, value);

    // a complete new file replaces the old one in one step, never a half-written one
    // unbuffered, so a short write (full disk, size limit) shows in write()'s count;
    // a buffered QSaveFile would commit the truncated file as a success
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EInOutError(failure);
    if (out.write(content) != content.size()) {
        out.cancelWriting();
        throw EInOutError(failure);
    }
    if (!out.commit())
        throw EInOutError(failure);
}

} // namespace IniFile
