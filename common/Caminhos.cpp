/*
 * Resolves file paths against what is really on disk. One function repairs upper and lower case
 * folder by folder; the other rebuilds the path a program was started by, keeping symbolic links.
 * Both fall back to a path they were given when nothing matches.
 */
#include "common/Caminhos.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

QString LocalizarSemCaixa(const QString& caminho)
{
    if (caminho.isEmpty() || QFileInfo::exists(caminho))
        return caminho;
    QStringList partes = QDir::fromNativeSeparators(caminho).split(u'/');
    // the start is taken as it is: the root (empty before the first "/") or a drive
    QString achado = partes.takeFirst();
    // A relative path gets "." as its start, so "Dados/x.bmp" is searched from the current folder
    // and its first part is matched like the others.
    const bool relativo = !(achado.isEmpty() || achado.endsWith(u':'));
    if (relativo) {
        partes.prepend(achado);
        achado = QStringLiteral(".");
    }
    for (const QString& parte : std::as_const(partes)) {
        const QString pasta = achado + u'/';
        if (parte.isEmpty() || parte == QLatin1String(".") || parte == QLatin1String("..")
            || QFileInfo::exists(pasta + parte)) {
            achado = pasta + parte;
            continue;
        }
        const QStringList nomes = QDir(pasta).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        const auto igual = std::find_if(nomes.begin(), nomes.end(),
            [&parte](const QString& n) { return n.compare(parte, Qt::CaseInsensitive) == 0; });
        // One part without a match gives up the whole search, and the caller gets its own spelling
        // back, not a half-corrected path.
        if (igual == nomes.end())
            return caminho;
        achado = pasta + *igual;
    }
    if (relativo)
        achado = achado.mid(2); // the "./" put in front above
    return QDir::toNativeSeparators(achado);
}

namespace
{
bool mesmoArquivo(const QString& a, const QString& b)
{
    // The canonical path is empty for a missing file; without the test two missing files would
    // count as the same.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}
} // namespace

QString CaminhoComoIniciado(const QString& argv0, const QString& pwd, const QString& cwd,
    const QString& path, const QString& resolvido)
{
    if (argv0.isEmpty())
        return resolvido;
    QStringList candidatos;
    if (argv0.startsWith(u'/')) {
        candidatos << argv0;
    } else if (argv0.contains(u'/')) {
        // pwd may keep a symbolic link that cwd has resolved, but it is used only while both name
        // the same folder.
        const bool pwdValido = pwd.startsWith(u'/') && mesmoArquivo(pwd, cwd);
        candidatos << (pwdValido ? pwd : cwd) + u'/' + argv0;
    } else {
        for (const QString& pasta : path.split(u':')) // an empty entry is the current folder
            candidatos << (pasta.isEmpty() ? cwd : pasta) + u'/' + argv0;
    }
    // The first candidate that is the same file as resolvido wins, so a different program of that
    // name earlier in the search path is passed over.
    for (const QString& c : std::as_const(candidatos)) {
        const QString limpo = QDir::cleanPath(c);
        if (QFileInfo(limpo).isFile() && mesmoArquivo(limpo, resolvido))
            return limpo;
    }
    return resolvido;
}
