/*
 * Small text, folder and INI helpers that share no state; the INI ones go through IniFile, and
 * only the reading one warns about a missing file.
 */
#include "common/untFuncoes.h"

#include "common/Contexto.h"
#include "common/Exceptions.h"
#include "common/IniFile.h"

#include <QDir>
#include <QFileInfo>

QString Right(const QString& cTexto, int nQtde)
{
    if (nQtde <= 0)
        return QString();
    if (nQtde >= cTexto.size())
        return cTexto;
    return cTexto.right(nQtde);
}

bool Empty(const QString& cTexto)
{
    // One character above the space is enough to say no, so tabs and line breaks count as blank
    // and no trimming is needed.
    for (const QChar c : cTexto) {
        if (c.unicode() > u' ')
            return false;
    }
    return true;
}

QString StrZero(const QString& Zeros, int Quant)
{
    if (Zeros.size() >= Quant)
        return Zeros;
    // "7" with Quant 3 gets two zeros and becomes "007".
    return QString(Quant - Zeros.size(), u'0') + Zeros;
}

bool VerificarCriarDir(const QString& Diretorio)
{
    QString dir = Diretorio;
    // a lone separator names the root itself and is kept
    if (dir.size() > 1 && (dir.endsWith(u'\\') || dir.endsWith(u'/')))
        dir.chop(1);
    if (QFileInfo(dir).isDir())
        return true;
    // mkdir makes one level, so a missing parent ends in the exception below.
    if (!dir.isEmpty() && QDir().mkdir(dir))
        return true;
    throw EInOutError(QStringLiteral("Não foi possível criar o seguinte diretório: \r") + dir);
}

QString LeIniStr(
    const QString& cArquivo, const QString& cSecao, const QString& cIdent, const QString& cDefault)
{
    const QFileInfo info(cArquivo);
    if (!info.exists() || info.isDir()) {
        Boxes::Show(Boxes::Kind::Warning, QStringLiteral("Arquivo Inexistente: \n") + cArquivo);
        return cDefault;
    }
    return IniFile::read(cArquivo, cSecao, cIdent, cDefault);
}

void GrIniStr(
    const QString& cArquivo, const QString& cSecao, const QString& cIdent, const QString& cValor)
{
    IniFile::write(cArquivo, cSecao, cIdent, cValor);
}

QString QuebrasDeLinha(const QString& cTexto)
{
    QString s = cTexto;
    // Pairs go first; otherwise the next replacement would turn one CR LF into two breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

QString AddFullStop(const QString& message)
{
    // "Pronto" gains a point, "Pronto!" does not, as the exclamation mark sorts before the point.
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}
