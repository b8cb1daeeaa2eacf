/*
 * Supplies the poll benchmarks with the SENHA statements, a connection that repeats the panel's
 * poll, and the figures for server CPU time and percentiles. A Poller builds its text and opens
 * its database once, then lends both database and transaction to a short-lived query at each poll,
 * so attaching stays out of the poll's cost. The CPU time is a running total: a load figure needs
 * two readings and the time between them.
 */
#include "bench/senha/BenchBanco.h"

#include "panel/DecisaoConsulta.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <unistd.h>

namespace Bench
{

QString SqlTabelaSenha()
{
    return QStringLiteral(
        "CREATE TABLE SENHA (LOJ_CODIGO INTEGER NOT NULL, PNL_CODIGO INTEGER NOT NULL, "
        "SEN_SEQ INTEGER NOT NULL, SEN_SENHA VARCHAR(10), SEN_INFADICIONAL VARCHAR(60), "
        "CONSTRAINT PK_SENHA PRIMARY KEY (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ))");
}

QString SqlCriarIndiceDescendente()
{
    return QStringLiteral(
        "CREATE DESCENDING INDEX IX_SENHA_ULTIMAS ON SENHA (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ)");
}

QString SqlRemoverIndiceDescendente()
{
    return QStringLiteral("DROP INDEX IX_SENHA_ULTIMAS");
}

// The upper bound is left out: 1 and 100001 write 100,000 rows. The counter is a 32-bit INTEGER,
// so both bounds must fit in one despite their wider type here.
QString SqlPreencher(int32_t loja, int32_t painel, int64_t de, int64_t ate)
{
    return QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = %3; BEGIN "
                          "WHILE (I < %4) DO BEGIN "
                          "INSERT INTO SENHA VALUES (%1, %2, :I, MOD(:I, 1000), "
                          "'CLIENTE ' || :I); I = I + 1; END END")
        .arg(loja)
        .arg(painel)
        .arg(de)
        .arg(ate);
}

Poller::Poller(const QString& banco, const QStringList& params, int32_t loja, int16_t painel)
    : m_sql(MontarSQLConsulta(loja, painel))
{
    m_db.DatabaseName = banco;
    m_db.Params = params;
    m_tr.Params = { QStringLiteral("read_committed"), QStringLiteral("rec_version"),
        QStringLiteral("read"), QStringLiteral("nowait") };
    m_tr.setDefaultDatabase(&m_db);
    m_db.Open();
}

Poller::~Poller()
{
    // An exception leaving a destructor would end the process, so database errors stop here.
    try {
        if (m_tr.InTransaction())
            m_tr.Commit();
        m_db.Close();
    } catch (const EIBError&) {
    }
}

int Poller::Consultar()
{
    TIBQuery q;
    q.setDatabase(&m_db);
    q.setTransaction(&m_tr);
    q.SQL = m_sql;
    q.Open();
    return q.RecordCount();
}

QString Poller::Plano()
{
    TIBQuery q;
    q.setDatabase(&m_db);
    q.setTransaction(&m_tr);
    q.SQL = m_sql;
    return q.Plan();
}

double CpuServidorSegundos()
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& pid : pids) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "firebird")
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // Fields after the command name (which may hold blanks) are split by blanks:
        // utime and stime are the 14th and 15th fields of the line.
        const QByteArray s = stat.readAll();
        // The cut starts at field 3, so fields 14 and 15 are at 11 and 12. With 100 ticks a
        // second, 150 and 50 ticks make 2 seconds.
        const QList<QByteArray> f = s.mid(s.lastIndexOf(')') + 2).split(' ');
        if (f.size() < 13)
            continue;
        const double ticks = double(sysconf(_SC_CLK_TCK));
        return (f[11].toDouble() + f[12].toDouble()) / ticks;
    }
    return -1;
}

double Percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // Rounds to the nearest position: for 200 values, 99 gives 0.99 x 199 + 0.5 = 197.51, hence
    // index 197, and 100 gives the last.
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size() - 1) + 0.5));
    return v[i];
}

} // namespace Bench
