/*
 * Checks a media name purely as text, without touching the disk, and builds a path only for names
 * that pass; a refused one is logged and yields an empty path.
 */
#include "panel/MidiaSegura.h"

#include "common/Registro.h"
#include "panel/DecisaoConsulta.h"

bool NomeMidiaDentroDaPasta(const QString& nome)
{
    if (nome.startsWith(u'/') || nome.startsWith(u'\\'))
        return false;
    // "C:x" is relative to the current folder of drive C, not to ours
    if (nome.size() >= 2 && nome[1] == u':' && nome[0].isLetter())
        return false;
    int profundidade = 0;
    qsizetype inicio = 0;
    // The "<=" lets an empty name or a trailing separator count as one last empty part, which
    // changes nothing.
    while (inicio <= nome.size()) {
        qsizetype fim = inicio;
        while (fim < nome.size() && nome[fim] != u'/' && nome[fim] != u'\\')
            ++fim;
        const QStringView parte = QStringView(nome).mid(inicio, fim - inicio);
        // Depth is tested at each "..", so later folders cannot make up for a climb: "a/../b" goes
        // 1, 0, 1 and passes, "a/../../b" reaches -1 and fails.
        if (parte == u"..") {
            if (--profundidade < 0)
                return false;
        } else if (!parte.isEmpty() && parte != u".") {
            ++profundidade;
        }
        inicio = fim + 1;
    }
    return true;
}

QString CaminhoMidiaSeguro(const QString& exeDir, const QString& pasta, const QString& nome)
{
    if (NomeMidiaDentroDaPasta(nome))
        return CaminhoMidia(exeDir, pasta, nome);
    // the name is outside text: keep the event on one line
    QString visivel;
    for (const QChar c : nome)
        visivel += c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(u'?') : c;
    RegistrarEvento(QStringLiteral("Arquivo de mídia fora da pasta PainelSenha/%1 ignorado: %2")
                        .arg(pasta, visivel));
    return {};
}
