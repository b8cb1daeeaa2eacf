/*
 * Builds the poll's answers, as rows or as a failure, and the text for a missed deadline.
 */
#include "panel/OrigemConsulta.h"

QString TextoServidorNaoRespondeu(int iSegundos)
{
    return QStringLiteral("O servidor do banco de dados não respondeu em %1 %2.")
        .arg(iSegundos)
        .arg(iSegundos == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos"));
}

ResultadoConsulta ResultadoConsulta::Linhas(std::vector<LinhaSenha> linhas)
{
    ResultadoConsulta r;
    r.m_linhas = std::move(linhas);
    return r;
}

ResultadoConsulta ResultadoConsulta::Falha(
    FalhaConsulta tipo, int32_t codigo, const QString& texto, bool bErroDeChave)
{
    ResultadoConsulta r;
    // Nenhuma is turned into ErroBanco, so an answer whose ok() is false never reports that
    // nothing failed.
    r.m_falha = FalhaResposta { tipo == FalhaConsulta::Nenhuma ? FalhaConsulta::ErroBanco : tipo,
        codigo, texto, bErroDeChave, nullptr };
    return r;
}

ResultadoConsulta ResultadoConsulta::Excecao(std::exception_ptr e)
{
    ResultadoConsulta r;
    // Code 0 and an empty text: the details travel only in the exception.
    r.m_falha = FalhaResposta { FalhaConsulta::ErroBanco, 0, QString(), false, std::move(e) };
    return r;
}
