/*
 * Checks reading and writing of single INI values through LeIniStr and GrIniStr, with file
 * contents given and compared as exact bytes. The read tables cover lookup, trimming, quotes and
 * text encodings; the write tables demand that everything except the addressed value keeps its
 * bytes, encoding and line ends. Other tests require a value to read back as it was written, and
 * input that could not do so to be refused. Each run gets its own temporary folder and a hook that
 * records message boxes instead of showing them. Failed writes must raise and leave the old file
 * as it was.
 */
#include "common/Contexto.h"
#include "common/Exceptions.h"
#include "common/IniFile.h"
#include "common/untFuncoes.h"
#include "gui/Boxes.h"
#include "support/CaixasGravadas.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace
{
// The text must fit the code page: encodeCp1252 returns an empty optional for anything else, and
// the result is dereferenced without a test.
QByteArray cp1252(const char* utf8)
{
    return *IniFile::encodeCp1252(QString::fromUtf8(utf8));
}

// Text as Notepad saves it as "Unicode" (little endian) or "Unicode big endian".
QByteArray utf16(const char* utf8, bool littleEndian)
{
    // The byte order mark is what tells the two byte orders apart on reading: FF FE for little
    // endian, FE FF for big endian.
    QStringEncoder enc(littleEndian ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
        QStringEncoder::Flag::WriteBom);
    // encode() returns a lazy object tied to the encoder; naming a QByteArray makes the conversion
    // happen while enc is still alive.
    const QByteArray bytes = enc.encode(QString::fromUtf8(utf8));
    return bytes;
}

// A failed check returns from this helper only, so the calling test goes on after the failure is
// recorded.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// QVERIFY cannot be used in a function that returns a value, so a failed open yields a marker text
// that matches none of the expected contents.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}
} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT
    // Whatever a test changes in the context goes back when it ends.
    std::optional<ContextoInstalado> m_contexto { std::in_place };
private slots:
    void init();
    void cleanup();
    void read_data();
    void read();
    void missingFileWarnsOnEveryRead();
    void folderIsNotAFile();
    void cp1252RoundTripsEveryByte();
    void write_data();
    void write();
    void writeNewFile_data();
    void writeNewFile();
    void writeThenRead_data();
    void writeThenRead();
    void rejectsLineBreakingInput_data();
    void rejectsLineBreakingInput();
    void failedWriteKeepsOldFile();
    void writeIntoMissingFolderRaises();

private:
    // Held by pointer so that each run can have a new, empty folder; init creates it and cleanup
    // deletes it, which also removes the files inside.
    QTemporaryDir* m_dir = nullptr;
    QList<Boxes::Event> m_boxes;
};

// Runs before each test function and each data row, so neither files nor recorded boxes carry over
// from the previous row.
void TestIniFile::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_boxes.clear();
    // A missing file raises a warning box; the hook notes it and answers Ok, since a real modal
    // box would stall the run.
    ContextoAtual().respostaCaixa = ([this](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        m_boxes.append(e);
        return RespostaDaCaixa(Resposta::Ok);
    });
}

void TestIniFile::cleanup()
{
    // The hook captures this object and fills m_boxes, so the context is renewed first and only
    // then is the folder removed.
    m_contexto.emplace();
    delete m_dir;
    m_dir = nullptr;
}

void TestIniFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // LojaPadrao stands in two sections with different values, 7 and 99, so a lookup that ignores
    // section borders is caught.
    const QByteArray basic = "[Configuracoes]\r\nLojaPadrao=7\r\nServidor = srv01 \r\n"
                             "PathDB=\"C:\\Zabrel\\Dados\\\"\r\nVazio=\r\nAspas=''\r\n"
                             "Sql=a=b=c\r\n[Outra]\r\nLojaPadrao=99\r\n";
    QTest::newRow("plain") << basic << "Configuracoes"
                           << "LojaPadrao"
                           << "7";
    QTest::newRow("section case") << basic << "CONFIGURACOES"
                                  << "LojaPadrao"
                                  << "7";
    QTest::newRow("key case") << basic << "Configuracoes"
                              << "lojapadrao"
                              << "7";
    QTest::newRow("blanks trimmed") << basic << "Configuracoes"
                                    << "Servidor"
                                    << "srv01";
    // The value ends in a backslash directly before the closing quote. Backslashes are plain
    // characters here, not escapes, so that quote still closes the pair.
    QTest::newRow("double quotes") << basic << "Configuracoes"
                                   << "PathDB"
                                   << "C:\\Zabrel\\Dados\\";
    // A key that is present with nothing after the = gives an empty text; the default is for keys
    // that are absent.
    QTest::newRow("empty value is not default") << basic << "Configuracoes"
                                                << "Vazio"
                                                << "";
    QTest::newRow("empty quotes") << basic << "Configuracoes"
                                  << "Aspas"
                                  << "";
    // The line is split at the first =, and the later ones belong to the value.
    QTest::newRow("= inside value") << basic << "Configuracoes"
                                    << "Sql"
                                    << "a=b=c";
    QTest::newRow("other section") << basic << "Outra"
                                   << "LojaPadrao"
                                   << "99";
    QTest::newRow("absent key") << basic << "Configuracoes"
                                << "Painel"
                                << "<def>";
    QTest::newRow("absent section") << basic << "Nada"
                                    << "LojaPadrao"
                                    << "<def>";
    QTest::newRow("key of other section") << basic << "Outra"
                                          << "Servidor"
                                          << "<def>";

    // Blanks outside the quotes go first, then the pair of quotes; the blank between a and b is
    // protected by them.
    QTest::newRow("single quotes") << QByteArray("[S]\nK=  'a b'  \n") << "S"
                                   << "K"
                                   << "a b";
    QTest::newRow("mismatched quotes kept") << QByteArray("[S]\nK=\"abc'\n") << "S"
                                            << "K"
                                            << "\"abc'";
    QTest::newRow("inner quotes kept") << QByteArray("[S]\nK=a\"b\"\n") << "S"
                                       << "K"
                                       << "a\"b\"";
    // Of ""x"" the outer pair is removed once, which leaves "x" with its inner quotes.
    QTest::newRow("only one pair removed") << QByteArray("[S]\nK=\"\"x\"\"\n") << "S"
                                           << "K"
                                           << "\"x\"";
    // A single quote is both first and last character, yet it is no pair, so a length check is
    // needed before anything is stripped.
    QTest::newRow("lone quote") << QByteArray("[S]\nK=\"\n") << "S"
                                << "K"
                                << "\"";
    QTest::newRow("tab around") << QByteArray("[S]\n\tK\t=\t5\t\n") << "S"
                                << "K"
                                << "5";
    QTest::newRow("blanks in header") << QByteArray("  [ S ]  \nK=1\n") << "S"
                                      << "K"
                                      << "1";
    QTest::newRow("LF only") << QByteArray("[S]\nK=1\n") << "S"
                             << "K"
                             << "1";
    QTest::newRow("no final line end") << QByteArray("[S]\r\nK=1") << "S"
                                       << "K"
                                       << "1";
    // The search stops at the first match, so K=2 is never seen.
    QTest::newRow("first of duplicates") << QByteArray("[S]\nK=1\nK=2\n") << "S"
                                         << "K"
                                         << "1";
    QTest::newRow("commented key") << QByteArray("[S]\n;K=1\n") << "S"
                                   << "K"
                                   << "<def>";
    QTest::newRow("key without =") << QByteArray("[S]\nK\n") << "S"
                                   << "K"
                                   << "<def>";
    // A key above the first header belongs to no section and cannot be reached by asking for S.
    QTest::newRow("key before sections") << QByteArray("K=1\n[S]\n") << "S"
                                         << "K"
                                         << "<def>";
    QTest::newRow("empty file") << QByteArray() << "S"
                                << "K"
                                << "<def>";
    QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF[S]\nK=1\n") << "S"
                              << "K"
                              << "1";
    // Section names are compared without regard to case beyond ASCII too: "Seção" in the file
    // matches "SEÇÃO".
    QTest::newRow("utf8 text") << QByteArray("[Seção]\nK=Ação\n") << QString::fromUtf8("SEÇÃO")
                               << "K" << QString::fromUtf8("Ação");
    // The accented bytes do not form valid UTF-8, so the file is read as cp1252, where the euro
    // sign is the single byte 0x80.
    QTest::newRow("cp1252 text") << cp1252("[Configuracoes]\r\nNome=Praça Açaí €\r\n")
                                 << "Configuracoes"
                                 << "Nome" << QString::fromUtf8("Praça Açaí €");
    for (const bool le : { true, false }) {
        const char* name = le ? "utf16le bom" : "utf16be bom";
        const QByteArray zabrel
            = utf16("[Configuracoes]\r\nLojaPadrao=3\r\nPathDB=/srv/Gestão/Zabrel.fdb\r\n"
                    "[BancoDados]\r\nUsuario=\"SYSDBA\"",
                le);
        QTest::addRow("%s, first key", name) << zabrel << "Configuracoes"
                                             << "LojaPadrao"
                                             << "3";
        QTest::addRow("%s, accents", name)
            << zabrel << "configuracoes"
            << "PATHDB" << QString::fromUtf8("/srv/Gestão/Zabrel.fdb");
        // The last line has both its quotes but no line end, and must be read like any other.
        QTest::addRow("%s, unterminated quoted last line", name) << zabrel << "BancoDados"
                                                                 << "Usuario"
                                                                 << "SYSDBA";
        QTest::addRow("%s, absent key", name) << zabrel << "BancoDados"
                                              << "Senha"
                                              << "<def>";
    }

    // The encoding is decided for the whole file. The lone C3 at the end makes it invalid as
    // UTF-8, so the earlier bytes C3 A7 are read as the two characters "Ã§" and not as "ç".
    QTest::newRow("utf8 cut off at the end is cp1252")
        << QByteArray("[S]\nK=\xC3\xA7\nL=\xC3") << "S"
        << "K" << QString::fromUtf8("Ã§");
    // The same three bytes are a mark only at the start of the file. Inside a value they are the
    // character U+FEFF, which trimming must not remove.
    QTest::newRow("bom character starting a value")
        << QByteArray("[S]\nK=\xEF\xBB\xBFx\n\xC3\xA7=1\n") << "S"
        << "K" << QChar(0xFEFF) + QStringLiteral("x");

    const QByteArray longValue(3000, 'x');
    // Values are cut to 2047 characters: 3000 go in and 2047 come out, while the next row shows
    // that a value of exactly that length is left whole.
    QTest::newRow("2047 cap") << QByteArray("[S]\nK=" + longValue + "\n") << "S"
                              << "K" << QString(2047, u'x');
    QTest::newRow("2047 exactly") << QByteArray("[S]\nK=" + QByteArray(2047, 'y') + "\n") << "S"
                                  << "K" << QString(2047, u'y');
}

void TestIniFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const QString path = m_dir->filePath("Zabrel.Ini");
    writeBytes(path, content);
    QCOMPARE(LeIniStr(path, section, key, "<def>"), expected);
    // An absent key or section falls back to the default silently; a box would mean the file
    // itself was not found.
    QVERIFY(m_boxes.isEmpty());
}

void TestIniFile::missingFileWarnsOnEveryRead()
{
    const QString path = m_dir->filePath("Zabrel.Ini");
    QCOMPARE(LeIniStr(path, "Configuracoes", "LojaPadrao", "1"), QStringLiteral("1"));
    QCOMPARE(LeIniStr(path, "Configuracoes", "Servidor", ""), QString());
    QCOMPARE(LeIniStr(path, "Configuracoes", "PathDB", "x"), QStringLiteral("x"));
    // Three reads, three warnings: the absence is not remembered between calls, and each call
    // still returns its own default.
    QCOMPARE(m_boxes.size(), 3);
    for (const Boxes::Event& e : m_boxes) {
        QCOMPARE(e.kind, Boxes::Kind::Warning);
        QCOMPARE(e.text, QStringLiteral("Arquivo Inexistente: \n") + path);
    }
}

void TestIniFile::folderIsNotAFile()
{
    // The path exists but is a folder, which counts as a missing file: the default comes back
    // after one warning.
    QCOMPARE(LeIniStr(m_dir->path(), "S", "K", "d"), QStringLiteral("d"));
    QCOMPARE(m_boxes.size(), 1);
}

void TestIniFile::cp1252RoundTripsEveryByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = IniFile::decodeCp1252(all);
    // One character for each byte. The code page leaves a few codes, such as 0x81, undefined, and
    // those too must map to something that encodes back to the same byte.
    QCOMPARE(text.size(), 256);
    // Latin-1 would give U+0080 here; the euro sign shows that the Windows table is used.
    QCOMPARE(text[0x80], QChar(0x20AC));
    QCOMPARE(text[0xE7], QChar(u'ç'));
    QCOMPARE(*IniFile::encodeCp1252(text), all);
    QVERIFY(!IniFile::encodeCp1252(QString::fromUtf8("日本")).has_value());
}

void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The blanks around = and the blank lines between sections are there on purpose: a write must
    // leave this layout alone.
    const QByteArray crlf = "; painel\r\n[Outra]\r\nA = 1\r\n\r\n[Configuracoes]\r\n"
                            "Painel = 2\r\nTerminal=3\r\n\r\n[Fim]\r\nZ=\"q\"\r\n";
    // The lookup ignores case, but the file's own spelling stays: "Painel = 2" becomes "Painel =
    // 5", with its blanks and without the caller's capitals.
    QTest::newRow("replace value only")
        << crlf << "configuracoes"
        << "PAINEL"
        << "5"
        << QByteArray("; painel\r\n[Outra]\r\nA = 1\r\n\r\n[Configuracoes]\r\n"
                      "Painel = 5\r\nTerminal=3\r\n\r\n[Fim]\r\nZ=\"q\"\r\n");
    // The new line goes after the last key of the section and before the blank line that separates
    // it from [Fim], so the gap stays where it was.
    QTest::newRow("append key at end of section")
        << crlf << "Configuracoes"
        << "Novo"
        << "x"
        << QByteArray("; painel\r\n[Outra]\r\nA = 1\r\n\r\n[Configuracoes]\r\n"
                      "Painel = 2\r\nTerminal=3\r\nNovo=x\r\n\r\n[Fim]\r\nZ=\"q\"\r\n");
    QTest::newRow("append key to last section")
        << crlf << "Fim"
        << "Y"
        << "7"
        << QByteArray("; painel\r\n[Outra]\r\nA = 1\r\n\r\n[Configuracoes]\r\n"
                      "Painel = 2\r\nTerminal=3\r\n\r\n[Fim]\r\nZ=\"q\"\r\nY=7\r\n");
    QTest::newRow("append section") << crlf << "Nova"
                                    << "K"
                                    << "v" << QByteArray(crlf + "[Nova]\r\nK=v\r\n");
    QTest::newRow("LF file stays LF") << QByteArray("[S]\nA=1\n") << "S"
                                      << "B"
                                      << "2" << QByteArray("[S]\nA=1\nB=2\n");
    QTest::newRow("LF file new section") << QByteArray("[S]\nA=1\n") << "T"
                                         << "B"
                                         << "2" << QByteArray("[S]\nA=1\n[T]\nB=2\n");
    // The open last line must be closed first, or the new key would be glued to it as "A=1B=2".
    // The line end used is the file's own, CR LF here.
    QTest::newRow("unterminated last line") << QByteArray("[S]\r\nA=1") << "S"
                                            << "B"
                                            << "2" << QByteArray("[S]\r\nA=1\r\nB=2\r\n");
    // the lone CR is part of A's value and stays so, in an LF file too
    QTest::newRow("unterminated last line ending in CR")
        << QByteArray("[S]\nA=1\r") << "S"
        << "B"
        << "2" << QByteArray("[S]\nA=1\r\r\nB=2\n");
    // The open line is closed with CR LF although the file uses LF. A bare LF would join the CR
    // already there into one line end, and A would lose the last character of its value. The lines
    // added after it use LF as usual.
    QTest::newRow("unterminated last line ending in CR, new section")
        << QByteArray("[S]\nA=1\r") << "T"
        << "B"
        << "2" << QByteArray("[S]\nA=1\r\r\n[T]\nB=2\n");
    QTest::newRow("empty value") << QByteArray("[S]\r\nA=1\r\n") << "S"
                                 << "A"
                                 << "" << QByteArray("[S]\r\nA=\r\n");
    // The mark stays in front of the header and must not stop [S] from being recognised.
    QTest::newRow("bom kept") << QByteArray("\xEF\xBB\xBF[S]\r\nA=1\r\n") << "S"
                              << "A"
                              << "2" << QByteArray("\xEF\xBB\xBF[S]\r\nA=2\r\n");
    // The new value is stored in the encoding the file already has; a UTF-8 "ç" among cp1252 bytes
    // would spoil one or the other.
    QTest::newRow("cp1252 file stays cp1252")
        << cp1252("[S]\r\nNome=Ação\r\nA=1\r\n") << "S"
        << "A" << QString::fromUtf8("Praça") << cp1252("[S]\r\nNome=Ação\r\nA=Praça\r\n");
    QTest::newRow("utf8 file stays utf8")
        << QByteArray("[S]\r\nNome=Ação\r\nA=1\r\n") << "S"
        << "A" << QString::fromUtf8("Praça") << QByteArray("[S]\r\nNome=Ação\r\nA=Praça\r\n");
    // A pure ASCII file reads the same either way, so the new value decides: cp1252 if it can hold
    // the text, and UTF-8 if not, as the next row shows with 日.
    QTest::newRow("ascii file takes cp1252")
        << QByteArray("[S]\r\nA=1\r\n") << "S"
        << "A" << QString::fromUtf8("ç") << cp1252("[S]\r\nA=ç\r\n");
    QTest::newRow("ascii file takes utf8 when needed")
        << QByteArray("[S]\r\nA=1\r\n") << "S"
        << "A" << QString::fromUtf8("日") << QByteArray("[S]\r\nA=日\r\n");
    for (const bool le : { true, false }) {
        const char* name = le ? "utf16le" : "utf16be";
        // The last line has no line end on purpose: the new section row must add one, in two-byte
        // units, while the other two rows must leave it open.
        const char* before = "[S]\r\nNome=Ação\r\nA=1\r\n\r\n[T]\r\nB=2";
        QTest::addRow("%s file stays %s: value", name, name)
            << utf16(before, le) << "S"
            << "A" << QString::fromUtf8("Praça 日")
            << utf16("[S]\r\nNome=Ação\r\nA=Praça 日\r\n\r\n[T]\r\nB=2", le);
        QTest::addRow("%s file stays %s: new key", name, name)
            << utf16(before, le) << "S"
            << "Terminal"
            << "4" << utf16("[S]\r\nNome=Ação\r\nA=1\r\nTerminal=4\r\n\r\n[T]\r\nB=2", le);
        QTest::addRow("%s file stays %s: new section", name, name)
            << utf16(before, le) << "Configuracoes"
            << "Painel"
            << "2"
            << utf16("[S]\r\nNome=Ação\r\nA=1\r\n\r\n[T]\r\nB=2\r\n"
                     "[Configuracoes]\r\nPainel=2\r\n",
                   le);
    }
    // Bytes 81 and 8D have no meaning in the code page, and there are trailing blanks and an
    // indented comment as well. All of it must survive a change to A, so nothing outside the value
    // may be tidied up.
    QTest::newRow("odd bytes elsewhere untouched")
        << QByteArray("[S]\r\nA=1\r\nB=\x81\x8D\xFF\t \r\n  ;\xE9\r\n") << "S"
        << "A"
        << "2" << QByteArray("[S]\r\nA=2\r\nB=\x81\x8D\xFF\t \r\n  ;\xE9\r\n");
}

void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    const QString path = m_dir->filePath("VornPainelSenha.Ini");
    writeBytes(path, before);
    GrIniStr(path, section, key, value);
    // The whole file is compared, so a change anywhere outside the addressed line fails the row as
    // well.
    QCOMPARE(readBytes(path), after);
}

void TestIniFile::writeNewFile_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii") << "2" << QByteArray("[Configuracoes]\r\nPainel=2\r\n");
    // Written this way "ã" is the byte E3 followed by "o", which is not valid UTF-8, so a later
    // read recognises the code page without any mark.
    QTest::newRow("cp1252 when it fits")
        << QString::fromUtf8("São João") << cp1252("[Configuracoes]\r\nPainel=São João\r\n");
    QTest::newRow("utf8 otherwise")
        << QString::fromUtf8("São 日") << QByteArray("[Configuracoes]\r\nPainel=São 日\r\n");
}

void TestIniFile::writeNewFile()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir->filePath("VornPainelSenha.Ini");
    GrIniStr(path, "Configuracoes", "Painel", value);
    QCOMPARE(readBytes(path), bytes);
    QCOMPARE(LeIniStr(path, "Configuracoes", "Painel", "<def>"), value);
}

void TestIniFile::writeThenRead_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("number") << "12";
    QTest::newRow("blank inside") << "a b";
    QTest::newRow("accents") << QString::fromUtf8("çãé");
    QTest::newRow("equals") << "x=y";
    // Stored plainly this would come back as "a b", since reading trims the outer blanks and tabs.
    QTest::newRow("outer blanks") << " a b\t";
    // Reading removes one enclosing pair, so a plain K="q" would return q; the write has to make
    // up for that.
    QTest::newRow("enclosing double quotes") << "\"q\"";
    QTest::newRow("enclosing single quotes") << "'q'";
    QTest::newRow("only quotes") << "\"\"";
    // In cp1252 this text is the bytes C3 A7, which are also valid UTF-8 for "ç". Writing it in
    // the preferred code page would therefore read back as a different text.
    QTest::newRow("code page text that is also UTF-8") << QString::fromUtf8("Ã§");
    QTest::newRow("bom character first") << QChar(0xFEFF) + QStringLiteral("x");
    QTest::newRow("longest value") << QString(IniFile::kMaxValueLength, u'z');
}

void TestIniFile::writeThenRead()
{
    QFETCH(QString, value);
    const QString path = m_dir->filePath("a.ini");
    // The three writes take different paths: creating the file, adding a key, then replacing a
    // value that has a neighbour below it.
    GrIniStr(path, "Configuracoes", "Painel", "1");
    GrIniStr(path, "Configuracoes", "Terminal", "2");
    GrIniStr(path, "Configuracoes", "Painel", value);
    QCOMPARE(LeIniStr(path, "Configuracoes", "Painel", "<def>"), value);
    // The neighbour is checked too, since a value that spilled over its line would damage the next
    // key.
    QCOMPARE(LeIniStr(path, "Configuracoes", "Terminal", "<def>"), QStringLiteral("2"));
}

void TestIniFile::rejectsLineBreakingInput_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Written as it is, the rest of the value would start a section of its own, and the keys below
    // it would change owner.
    QTest::newRow("value with line feed") << "S"
                                          << "K"
                                          << "1\n[Outra]";
    QTest::newRow("value with carriage return") << "S"
                                                << "K"
                                                << "1\rX=2";
    // The line would read "K=2=1", which a later read takes as key K with the value "2=1".
    QTest::newRow("key with =") << "S"
                                << "K=2"
                                << "1";
    QTest::newRow("empty key") << "S"
                               << ""
                               << "1";
    QTest::newRow("section with ]") << "S]x"
                                    << "K"
                                    << "1";
    QTest::newRow("section with line feed") << "S\nK=9"
                                            << "K"
                                            << "1";
    QTest::newRow("key reads as a section") << "S"
                                            << "[K"
                                            << "1";
    QTest::newRow("key reads as a comment") << "S"
                                            << ";K"
                                            << "1";
    // Reading trims the key, so a name with outer blanks could be written but never found again.
    QTest::newRow("key with outer blanks") << "S"
                                           << " K"
                                           << "1";
    QTest::newRow("section with outer blanks") << "S "
                                               << "K"
                                               << "1";
    // A lone surrogate is not a character and has no valid form in UTF-8 or cp1252, so it could
    // not be read back.
    QTest::newRow("half a surrogate pair") << "S"
                                           << "K" << QString(QChar(0xD800));
    // One character over the limit would be cut on reading, so the write refuses it instead of
    // losing the end.
    QTest::newRow("value longer than a read returns")
        << "S"
        << "K" << QString(IniFile::kMaxValueLength + 1, u'v');
}

void TestIniFile::rejectsLineBreakingInput()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString path = m_dir->filePath("a.ini");
    const QByteArray before = "[S]\r\nK=0\r\n";
    writeBytes(path, before);
    QVERIFY_THROWS_EXCEPTION(EInOutError, GrIniStr(path, section, key, value));
    // The refusal has to come before the file is touched: the old content must still be there byte
    // for byte.
    QCOMPARE(readBytes(path), before);
}

void TestIniFile::failedWriteKeepsOldFile()
{
    // A file size limit makes the write itself fail, even for root.
    const QString path = m_dir->filePath("a.ini");
    const QByteArray before = "[S]\r\nK=0\r\n";
    writeBytes(path, before);

    struct rlimit old {
    };
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write fails
    // with an error instead, which is what this test needs.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again afterwards without privileges. The
    // old content of 10 bytes fits in 64, the new value of 500 characters does not.
    small.rlim_cur = 64;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    // The result is kept in a flag because a failing check returns at once, which would leave the
    // limit and the ignored signal in force for the rest of the run.
    bool raised = false;
    try {
        GrIniStr(path, "S", "K", QString(500, u'v'));
    } catch (const EInOutError& e) {
        raised = e.Message().contains(path);
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    QVERIFY(raised);
    QCOMPARE(readBytes(path), before);
    // no temporary file is left beside it
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("a.ini") });
}

void TestIniFile::writeIntoMissingFolderRaises()
{
    const QString path = m_dir->filePath("falta/a.ini");
    try {
        GrIniStr(path, "S", "K", "1");
        QFAIL("no error raised");
    } catch (const EInOutError& e) {
        // The message must name the file, so that the user can tell which path could not be
        // written.
        QVERIFY2(e.Message().contains(path), qPrintable(e.Message()));
    }
    // a folder where the file should be: the folder survives untouched
    const QString dirAsFile = m_dir->filePath("pasta");
    QVERIFY(QDir().mkdir(dirAsFile));
    // Here the target name itself is taken by a folder, so the write must raise and not remove or
    // replace it.
    QVERIFY_THROWS_EXCEPTION(EInOutError, GrIniStr(dirAsFile, "S", "K", "1"));
    QVERIFY(QFileInfo(dirAsFile).isDir());
}

QTEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
