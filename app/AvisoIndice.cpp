/*
 * Asks the server how it would run a query and logs a warning when the plan sorts.
 * VerificarPlanoConsulta fetches the plan text and AvisoPlanoConsulta, through PlanoOrdena, turns
 * it into a message; an empty message means nothing is logged.
 */
#include "app/AvisoIndice.h"

#include "common/Registro.h"
#include "database/IBX.h"

#include <QRegularExpression>

QString SqlCriarIndiceConsulta()
{
    return QStringLiteral("CREATE DESCENDING INDEX %1 ON SENHA (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ)")
        .arg(QLatin1String(kIndiceConsulta));
}

bool PlanoOrdena(const QString& plano)
{
    // "PLAN SORT (SENHA INDEX (...))"; an index name that merely contains SORT is no sort.
    static const QRegularExpression sort(QStringLiteral("(^|[\\s(,])SORT\\s*\\("));
    // SORT counts only at the start or after a space, "(" or ",", and with "(" behind it, so
    // "INDEX (IX_SORT)" does not match.
    return sort.match(plano).hasMatch();
}

QString AvisoPlanoConsulta(const QString& plano)
{
    if (!PlanoOrdena(plano))
        return {};
    // One arg() call fills both places in a single pass, so a "%2" inside the plan text would stay
    // as it is.
    return QStringLiteral("Aviso: a tabela SENHA não tem um índice para a consulta do painel; o "
                          "servidor lê e ordena todo o histórico de chamadas do painel a cada "
                          "segundo (%1). Crie o índice com \"vps_indice --criar\" ou com: %2")
        .arg(plano.simplified(), SqlCriarIndiceConsulta());
}

void VerificarPlanoConsulta(TIBDatabase& db, const QString& sql)
{
    try {
        // Declared before consulta, so it is destroyed after the query that uses it.
        TIBTransaction leitura;
        leitura.Params = { QStringLiteral("read_committed"), QStringLiteral("rec_version"),
            QStringLiteral("read"), QStringLiteral("nowait") };
        leitura.setDefaultDatabase(&db);
        TIBQuery consulta;
        consulta.setDatabase(&db);
        consulta.setTransaction(&leitura);
        consulta.SQL = sql;
        const QString plano = consulta.Plan();
        leitura.Commit();
        const QString aviso = AvisoPlanoConsulta(plano);
        if (!aviso.isEmpty())
            RegistrarEvento(aviso);
    } catch (const std::exception& e) {
        RegistrarEvento(QStringLiteral("Não foi possível verificar o plano da consulta do painel: ")
            + QString::fromUtf8(e.what()).simplified());
    }
}
