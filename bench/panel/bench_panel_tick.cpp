// One poll tick of the panel (query through the data module + display refresh)
// against the bare query through the client library, on a SENHA of 1,000,000 rows
// (20 stores x 10 panels) with an index on (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ); then
// the resident memory after 100 and after 10,000 ticks.
#include "app/OrigemConsultaBanco.h"
#include "app/TrabalhadorBanco.h"
#include "panel/DecisaoConsulta.h"
#include "panel/Painel.h"
#include "support/BancadaPainel.h"
#include "support/FbFixture.h"
#include "support/OrigemSimulada.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <ibase.h>
#include <vector>

namespace
{

// Resident memory of this process in kB, or -1 when the status file cannot be opened or has no
// VmRSS line.
long VmRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmRSS:   51200 kB" loses its six-character label and its padding, and the
    // first word left, 51200, is the result.
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A status vector reports an error when its first element is 1 and its second is a nonzero code.
// The process then ends with exit code 1 without unwinding, so destructors of objects on the stack
// do not run.
void Check(const ISC_STATUS* st, const char* onde)
{
    if (st[0] == 1 && st[1]) {
        std::fprintf(stderr, "%s failed\n", onde);
        isc_print_status(st);
        std::exit(1);
    }
}

// The poll's query straight through the client library: prepare, execute, fetch the
// rows, free; one attachment and one read-committed transaction kept open, as the
// panel keeps its own.
class ConsultaNua
{
public:
    ConsultaNua(const QByteArray& banco, const QByteArray& user, const QByteArray& senha)
    {
        std::vector<char> dpb { isc_dpb_version1 };
        // Each entry is a tag, one length byte and the bytes themselves, so a value must fit in
        // 255 bytes.
        auto add = [&](char tag, const QByteArray& v) {
            dpb.push_back(tag);
            dpb.push_back(char(v.size()));
            dpb.insert(dpb.end(), v.begin(), v.end());
        };
        add(isc_dpb_user_name, user);
        add(isc_dpb_password, senha);
        isc_attach_database(st, 0, banco.constData(), &db, short(dpb.size()), dpb.data());
        Check(st, "attach");
        static char tpb[]
            = { isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait };
        isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb);
        Check(st, "start");
    }
    ~ConsultaNua()
    {
        // The transaction has to end first: an attachment with an open transaction refuses to
        // detach.
        isc_commit_transaction(st, &tr);
        isc_detach_database(st, &db);
    }

    // Returns the number of rows fetched. The statement is allocated, prepared and dropped on each
    // call, so the bare time includes the prepare; the attachment and transaction are reused.
    int Executar(const QByteArray& sql)
    {
        isc_stmt_handle stmt = 0;
        isc_dsql_allocate_statement(st, &db, &stmt);
        Check(st, "allocate");
        // Room for three columns, which is the most the query may select: the loop below walks
        // sqld entries of this buffer.
        std::vector<char> buf(XSQLDA_LENGTH(3));
        auto* da = reinterpret_cast<XSQLDA*>(buf.data());
        da->version = SQLDA_VERSION1;
        da->sqln = 3;
        isc_dsql_prepare(st, &tr, &stmt, 0, sql.constData(), 3, da);
        Check(st, "prepare");
        std::vector<std::vector<char>> dados(size_t(da->sqld));
        std::vector<short> nulos(size_t(da->sqld));
        for (int i = 0; i < da->sqld; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            // A VARCHAR arrives with a two-byte length before its text, which sqllen leaves out: a
            // sqllen of 10 needs 12 bytes.
            dados[size_t(i)].resize(size_t(v.sqllen) + 2);
            v.sqldata = dados[size_t(i)].data();
            v.sqlind = &nulos[size_t(i)];
        }
        isc_dsql_execute(st, &tr, &stmt, 3, nullptr);
        Check(st, "execute");
        int linhas = 0;
        while (isc_dsql_fetch(st, &stmt, 3, da) == 0)
            ++linhas;
        // Closes the cursor and releases the handle; otherwise the thousands of calls would pile
        // up statements on the attachment.
        isc_dsql_free_statement(st, &stmt, DSQL_drop);
        return linhas;
    }

private:
    ISC_STATUS_ARRAY st {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);

    QElapsedTimer relogio;
    relogio.start();
    FbFixture fb({ QStringLiteral("CREATE TABLE SENHA (LOJ_CODIGO INTEGER, PNL_CODIGO INTEGER, "
                                  "SEN_SEQ INTEGER, SEN_SENHA VARCHAR(10), "
                                  "SEN_INFADICIONAL VARCHAR(60))") });
    if (!fb.ok()) {
        out << "fixture: " << fb.error() << "\n";
        return 1;
    }
    // Integer division spreads the rows evenly, 5,000 for each store and panel. Row 46 goes to
    // store 46 mod 20 + 1 = 7 and panel (46 / 20) mod 10 + 1 = 3, the pair queried below.
    fb.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                           "WHILE (I < 1000000) DO BEGIN "
                           "INSERT INTO SENHA VALUES (MOD(:I, 20) + 1, MOD(:I / 20, 10) + 1, :I, "
                           "MOD(:I, 1000), 'CLIENTE ' || :I); I = I + 1; END END"));
    // Built after the fill, so the inserts do not have to maintain it row by row.
    fb.exec(
        QStringLiteral("CREATE INDEX IX_SENHA_PAINEL ON SENHA (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ)"));
    out << "setup: " << fb.scalar(QStringLiteral("SELECT COUNT(*) FROM SENHA")) << " rows in "
        << relogio.elapsed() << " ms\n";

    ParametrosConexao parametros;
    parametros.sBanco = fb.databaseName();
    parametros.params = fb.params();
    ConexaoBanco conexao(parametros); // the worker's kind of connection, on this thread
    CadastroPainel cadastro;
    cadastro.iLojaPadrao = 7;
    cadastro.iPNL_CODIGO = 3;
    cadastro.sPNL_CORFONTETEXTO = QStringLiteral("clWhite");
    const QString sql = MontarSQLConsulta(cadastro.iLojaPadrao, cadastro.iPNL_CODIGO);

    OrigemSimulada origem; // the poll on this thread, as the worker runs it
    // The lambda keeps a reference to the connection, which therefore must be declared before the
    // source and outlive it.
    origem.gerar = [&conexao](const QString& s) { return LerConsulta(conexao.db, s); };
    Painel w(origem, cadastro);
    w.janela.show();
    app.processEvents();

    const int n = 500;
    ConsultaNua nua(fb.databaseName().toLocal8Bit(), TestEnv::fbUser().toLocal8Bit(),
        TestEnv::fbPassword().toLocal8Bit());
    // Warm both paths (connection, page cache) before measuring.
    for (int i = 0; i < 20; ++i) {
        nua.Executar(sql.toLocal8Bit());
        TiqueDoTimer(w.controle);
    }
    // A running poll timer could fire inside processEvents and add polls that the averages do not
    // count.
    TimerDaConsulta(w.controle)->stop();

    relogio.restart();
    int linhas = 0;
    for (int i = 0; i < n; ++i)
        linhas += nua.Executar(sql.toLocal8Bit());
    // Nanoseconds to milliseconds, then per query: 1,000,000,000 ns over 500 runs gives 2 ms.
    const double nuaMs = double(relogio.nsecsElapsed()) / 1e6 / n;

    relogio.restart();
    for (int i = 0; i < n; ++i) {
        TiqueDoTimer(w.controle);
        TimerDaConsulta(w.controle)->stop();
        app.processEvents(); // the display refresh the tick asked for
    }
    const double tickMs = double(relogio.nsecsElapsed()) / 1e6 / n;
    out << "rows per query: " << linhas / n << ", slot 1: " << w.janela.lblSenha1()->text() << "\n";
    out << QStringLiteral("bare query: %1 ms; tick (query + display): %2 ms; ratio %3\n")
               .arg(nuaMs, 0, 'f', 3)
               .arg(tickMs, 0, 'f', 3)
               .arg(tickMs / nuaMs, 0, 'f', 2);

    // Memory: nothing may pile up from tick to tick.
    Painel m(origem, cadastro);
    long rss100 = 0;
    for (int i = 1; i <= 10000; ++i) {
        TiqueDoTimer(m.controle);
        TimerDaConsulta(m.controle)->stop();
        // Pending display events are handled every 50 ticks so they do not count as growth; tick
        // 100 is one of these, so the first reading comes after them.
        if (i % 50 == 0)
            app.processEvents();
        if (i == 100)
            rss100 = VmRssKb();
    }
    const long rss10000 = VmRssKb();
    // If the memory cannot be read, both figures are -1 and the growth prints as 0.
    out << QStringLiteral("VmRSS after 100 ticks: %1 kB; after 10000 ticks: %2 kB; growth %3 kB\n")
               .arg(rss100)
               .arg(rss10000)
               .arg(rss10000 - rss100);
    return 0;
}
