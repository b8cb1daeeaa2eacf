#pragma once
// Profile (INI) files read and written by the Windows rules: section and key names
// without regard to case, the value after the first "=", blanks and one pair of
// enclosing quotes removed. Writing changes only the one line concerned.
#include <QByteArray>
#include <QString>
#include <optional>

namespace IniFile
{

// Longest value a read returns, as the profile API's 2048-character buffer allows.
constexpr qsizetype kMaxValueLength = 2047;

enum class Encoding {
    Ascii, // nothing but 7-bit bytes: any encoding reads it the same
    Utf8, // valid UTF-8 with non-ASCII characters (or a byte order mark)
    Cp1252, // anything else: the Windows ANSI code page of the family's machines
    Utf16LE, // byte order mark FF FE ("Unicode" in Notepad)
    Utf16BE, // byte order mark FE FF
};

Encoding detectEncoding(const QByteArray& bytes);
QString decodeCp1252(const QByteArray& bytes);
// nullopt when a character has no Windows-1252 byte.
std::optional<QByteArray> encodeCp1252(const QString& text);

// The value of section/key in the file content, nullopt when the section or the key
// is absent.
std::optional<QString> findValue(
    const QByteArray& content, const QString& section, const QString& key);
// The content with section/key set to value, so that findValue gives value back and
// every other value reads as before: a value with outer blanks or enclosing quotes is
// stored in double quotes. Raises EInOutError when the value cannot be stored in the
// file's encoding, is longer than a read returns, or a name or value would not read
// back (line breaks, a key that reads as a section or comment, outer blanks in a name).
QByteArray setValue(
    const QByteArray& content, const QString& section, const QString& key, const QString& value);

// File level. read: any failure gives def. write: creates the file and the section;
// the old file is replaced only by a complete new one; raises EInOutError on failure.
QString read(const QString& path, const QString& section, const QString& key, const QString& def);
void write(const QString& path, const QString& section, const QString& key, const QString& value);

} // namespace IniFile
