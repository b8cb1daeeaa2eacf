/*
 * Follows an outage from the first failed poll to the next answer. Falhou and Respondeu return
 * text only when the state changes, so the caller can log whatever is not empty.
 */
#include "panel/EstadoConexao.h"

#include "common/Duracao.h"

namespace
{
const QString kSemConexao = QString::fromUtf8("Sem conexão com o servidor – tentando novamente");
}

QString TextoFaixaSemConexao(qint64 iSegundosDesdeUltimaBoa)
{
    if (iSegundosDesdeUltimaBoa < 0)
        return kSemConexao;
    return kSemConexao + QString::fromUtf8(" · última atualização há ")
        + TextoDuracao(iSegundosDesdeUltimaBoa);
}

QString EstadoConexao::Falhou(qint64 msAgora, const QString& sMotivo)
{
    if (m_bPerdida)
        return QString();
    m_bPerdida = true;
    m_msInicioFalha = msAgora;
    // Joins a message of several lines into one log line.
    QString motivo = sMotivo.simplified();
    return motivo.isEmpty() ? QString::fromUtf8("Conexão com o servidor perdida")
                            : QString::fromUtf8("Conexão com o servidor perdida: ") + motivo;
}

QString EstadoConexao::Respondeu(qint64 msAgora)
{
    // Noted on each good poll, since the strip counts from the last answer, not from the first
    // failure.
    m_msUltimaBoa = msAgora;
    if (!m_bPerdida)
        return QString();
    m_bPerdida = false;
    // Adding 500 rounds to the nearest second: 2600 ms gives 3.
    return QString::fromUtf8("Conexão com o servidor restabelecida após ")
        + TextoDuracao((msAgora - m_msInicioFalha + 500) / 1000);
}

QString EstadoConexao::TextoFaixa(qint64 msAgora) const
{
    if (!m_bPerdida)
        return QString();
    return TextoFaixaSemConexao(m_msUltimaBoa < 0 ? -1 : (msAgora - m_msUltimaBoa) / 1000);
}

bool AvisoUnico::Novo(const QString& sCausa)
{
    // Only the latest cause is kept, so causes that alternate are new each time.
    if (sCausa == m_sUltima)
        return false;
    m_sUltima = sCausa;
    return true;
}
