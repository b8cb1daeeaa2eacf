#include "saude/ChaveStatus.h"

#include <QCryptographicHash>

bool ChaveAceitavel(const QString& sChave)
{
    if (sChave.size() < kMinCaracteresChave)
        return false;
    for (const QChar c : sChave) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool AutorizacaoConfere(const QByteArray& cabecalho, const QByteArray& chave)
{
    static const QByteArray kEsquema = QByteArrayLiteral("bearer ");
    const bool esquema = cabecalho.size() > kEsquema.size()
        && cabecalho.left(kEsquema.size()).toLower() == kEsquema;
    // Digests of equal length, compared byte by byte without stopping at the first
    // difference: neither the key's length nor its first wrong character shows in time.
    const QByteArray dado = QCryptographicHash::hash(
        cabecalho.mid(esquema ? kEsquema.size() : 0), QCryptographicHash::Sha256);
    const QByteArray esperado = QCryptographicHash::hash(chave, QCryptographicHash::Sha256);
    unsigned diferenca = 0;
    for (qsizetype k = 0; k < esperado.size(); ++k)
        diferenca |= unsigned(quint8(dado[k]) ^ quint8(esperado[k]));
    return esquema && !chave.isEmpty() && diferenca == 0;
}
