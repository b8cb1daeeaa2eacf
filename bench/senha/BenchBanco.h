#pragma once
// Shared pieces of the poll benchmarks: the panel's own poll through the project's
// database layer, SENHA filled on the server side, and the server's CPU time.
#include "database/IBX.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace Bench
{

// The SENHA of the point-of-sale: only the ascending primary key.
QString SqlTabelaSenha();
QString SqlCriarIndiceDescendente();
QString SqlRemoverIndiceDescendente();
// Server-side loop: calls SEN_SEQ from..to-1 of one store and panel.
QString SqlPreencher(int32_t loja, int32_t painel, int64_t de, int64_t ate);

// One panel's connection: its own attachment and a read-only read-committed
// transaction, polling with the exact text the panel uses.
class Poller
{
public:
    Poller(const QString& banco, const QStringList& params, int32_t loja, int16_t painel);
    ~Poller();
    // One poll as the tick runs it: prepare, execute, fetch every row, free. Returns
    // the rows read.
    int Consultar();
    QString Plano();
    const QString& Sql() const { return m_sql; }

private:
    TIBDatabase m_db;
    TIBTransaction m_tr;
    QString m_sql;
};

// Sum of user and system time of the Firebird server process, in seconds; -1 when
// no such process is visible in /proc.
double CpuServidorSegundos();

// Median and a percentile (0..100) of a sample, in its unit.
double Percentil(std::vector<double> v, double p);

} // namespace Bench
