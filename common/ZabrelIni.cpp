/*
 * Finds the settings file, reads store, server, folder and login from it and builds the database
 * name. LerConfigZabrel runs the whole path: it locates the file, tests that it can be read, reads
 * the keys, converts the store number and joins the name. A failure to read is kept as an errno,
 * which TextoArquivoIlegivel can turn into a message, and defaults take the place of the values.
 */
#include "common/ZabrelIni.h"

#include "common/Caminhos.h"
#include "common/Exceptions.h"
#include "common/IniFile.h"
#include "common/IntegerText.h"
#include "common/SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

QString CompletarPathDB(const QString& sPathDB)
{
    // A folder written the POSIX way gets a "/" so that the server sees one kind of
    // separator; everything else follows the family's rule and gets "\".
    if (sPathDB.contains(QLatin1Char('/')) && !sPathDB.contains(QLatin1Char('\\'))) {
        if (!sPathDB.endsWith(QLatin1Char('/')))
            return sPathDB + QLatin1Char('/');
        return sPathDB;
    }
    // Mixed separators end up here too, and an empty folder becomes a lone backslash.
    if (!sPathDB.endsWith(QLatin1Char('\\')))
        return sPathDB + QLatin1Char('\\');
    return sPathDB;
}

QString NomeBancoDados(const QString& sServidor, const QString& sPathDB)
{
    // Server srv and folder C:\Dados give srv:C:\Dados\Zabrel.fdb.
    return sServidor + QLatin1Char(':') + CompletarPathDB(sPathDB) + QStringLiteral("Zabrel.fdb");
}

CredenciaisBanco LerCredenciaisBanco(const QString& sArquivoZabrelIni)
{
    CredenciaisBanco c { QStringLiteral("SYSDBA"), QStringLiteral("tarnvesel"),
        QByteArrayLiteral("WINDOWS-1252") };
    // Silent on purpose: the three reads of the start already warn about a missing
    // file.
    if (!QFileInfo::exists(sArquivoZabrelIni))
        return c;
    const QString secao = QStringLiteral("BancoDados");
    // The value already in c is passed as the default, so an absent key leaves it unchanged.
    c.usuario = IniFile::read(sArquivoZabrelIni, secao, QStringLiteral("Usuario"), c.usuario);
    c.senha = IniFile::read(sArquivoZabrelIni, secao, QStringLiteral("Senha"), c.senha);
    c.codePage = IniFile::read(
        sArquivoZabrelIni, secao, QStringLiteral("CodePage"), QString::fromLatin1(c.codePage))
                     .toLatin1();
    return c;
}

QString LocalizarZabrelIni(const QString& pasta)
{
    // An empty folder means the current directory; without the dot the path would start at the
    // root.
    QString p = pasta.isEmpty() ? QStringLiteral(".") : pasta;
    if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QDir::separator()))
        p += QLatin1Char('/');
    return LocalizarSemCaixa(p + QStringLiteral("Zabrel.Ini"));
}

ConfigZabrel LerConfigZabrel(const QString& pasta)
{
    ConfigZabrel c;
    c.arquivo = LocalizarZabrelIni(pasta);
    c.erroLeitura = FileReadError(c.arquivo);
    c.lojaTexto = QStringLiteral("1");
    if (c.erroLeitura == 0) {
        const QString secao = QStringLiteral("Configuracoes");
        c.lojaTexto = IniFile::read(c.arquivo, secao, QStringLiteral("LojaPadrao"), c.lojaTexto);
        c.servidor = IniFile::read(c.arquivo, secao, QStringLiteral("Servidor"), QString());
        c.pathDB = IniFile::read(c.arquivo, secao, QStringLiteral("PathDB"), QString());
    }
    // Text that is not a number leaves loja empty instead of ending the read; lojaTexto keeps what
    // was written.
    try {
        c.loja = StrToInt(c.lojaTexto);
    } catch (const EConvertError&) {
        c.loja.reset();
    }
    c.banco = NomeBancoDados(c.servidor, c.pathDB);
    // An unreadable file is passed as an empty path, so the login stays at its defaults.
    c.credenciais = LerCredenciaisBanco(c.erroLeitura == 0 ? c.arquivo : QString());
    return c;
}

QString TextoArquivoIlegivel(const QString& caminho, int erro)
{
    const QString nome = QFileInfo(caminho).fileName();
    if (erro == ENOENT)
        return QStringLiteral("Arquivo de configurações %1 não encontrado: %2").arg(nome, caminho);
    return QStringLiteral("Arquivo de configurações %1 ilegível: %2 (%3)")
        .arg(nome, caminho, SystemErrorText(erro));
}
