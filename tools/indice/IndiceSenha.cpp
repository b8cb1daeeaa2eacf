/*
 * Checks through the system tables whether table SENHA has an index that fits the panel's query,
 * and creates one on request. Executar drives everything: it connects through Banco, prints the
 * server's plan, reads the indexes and tests them with ServeConsulta. Only if none fits and criar
 * is set does it create the index and then read plan and indexes again to confirm. Database errors
 * arrive as exceptions and leave as exit codes, with a separate try block for each stage so that
 * the message and code match what failed.
 */
#include "tools/indice/IndiceSenha.h"

#include "app/AvisoIndice.h"
#include "database/ErrosBanco.h"
#include "database/IBX.h"
#include "panel/DecisaoConsulta.h"

#include <map>
#include <memory>

namespace Indice
{

namespace
{

constexpr int32_t kSemPermissaoSql = -551;

const QString kSqlTabelaExiste
    = QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SENHA'");

// The order of the rows matters, because Indices() groups neighbouring rows by name and takes the
// columns in key order. The left join keeps an index without column segments, such as one on an
// expression. A null type means ascending and a null inactive flag means active. TRIM removes the
// padding of the system names, which would spoil the comparisons.
const QString kSqlIndices = QStringLiteral(
    "SELECT TRIM(I.RDB$INDEX_NAME) AS NOME, COALESCE(I.RDB$INDEX_TYPE, 0) AS TIPO, "
    "COALESCE(I.RDB$INDEX_INACTIVE, 0) AS INATIVO, TRIM(S.RDB$FIELD_NAME) AS CAMPO "
    "FROM RDB$INDICES I "
    "LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
    "WHERE I.RDB$RELATION_NAME = 'SENHA' "
    "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION");

// One connection and one read-committed transaction for the reads; the creation runs
// in a transaction of its own, so its metadata is committed before the plan is asked
// again.
class Banco
{
public:
    explicit Banco(const Opcoes& o)
    {
        m_db.DatabaseName = o.banco;
        m_db.Params = { QStringLiteral("user_name=") + o.usuario,
            QStringLiteral("password=") + o.senhaBanco };
        m_leitura.Params = { QStringLiteral("read_committed"), QStringLiteral("rec_version"),
            QStringLiteral("read"), QStringLiteral("nowait") };
        m_leitura.setDefaultDatabase(&m_db);
        m_escrita.setDefaultDatabase(&m_db);
    }
    // Open transactions are rolled back before the connection closes. Every step swallows its own
    // error, because an exception leaving a destructor would end the program and a failed rollback
    // must not prevent the close.
    ~Banco()
    {
        for (TIBTransaction* t : { &m_leitura, &m_escrita }) {
            try {
                if (t->InTransaction())
                    t->Rollback();
            } catch (const EIBError&) {
            }
        }
        try {
            m_db.Close();
        } catch (const EIBError&) {
        }
    }

    void Conectar() { m_db.Open(); }

    // The query is given the addresses of m_db and of the transaction, so it must not outlive this
    // object.
    std::unique_ptr<TIBQuery> Consulta(const QString& sql, TIBTransaction& t)
    {
        auto q = std::make_unique<TIBQuery>();
        q->setDatabase(&m_db);
        q->setTransaction(&t);
        q->SQL = sql;
        return q;
    }

    bool TabelaExiste()
    {
        auto q = Consulta(kSqlTabelaExiste, m_leitura);
        q->Open();
        return q->FieldAsInteger(QStringLiteral("N")) > 0;
    }

    // Folds one row per column into one entry per index. The rows (IX_A, LOJ_CODIGO), (IX_A,
    // PNL_CODIGO), (IX_B, SEN_SEQ) give two entries, the first with two columns.
    std::vector<IndiceTabela> Indices()
    {
        auto q = Consulta(kSqlIndices, m_leitura);
        q->Open();
        std::vector<IndiceTabela> lista;
        for (; !q->Eof(); q->Next()) {
            const QString nome = q->FieldAsString(QStringLiteral("NOME"));
            if (lista.empty() || lista.back().nome != nome) {
                IndiceTabela i;
                i.nome = nome;
                i.descendente = q->FieldAsInteger(QStringLiteral("TIPO")) == 1;
                i.ativo = q->FieldAsInteger(QStringLiteral("INATIVO")) == 0;
                lista.push_back(i);
            }
            // The column is null for an index without segments; it stays in the list with no
            // columns, so its name can still be found.
            if (!q->FieldIsNull(QStringLiteral("CAMPO")))
                lista.back().campos << q->FieldAsString(QStringLiteral("CAMPO"));
        }
        return lista;
    }

    // Ends the shared read transaction, so no other query on m_leitura may still be in use when
    // this is called. TabelaExiste() and Indices() meet that by keeping their queries local.
    QString Plano(const QString& sql)
    {
        auto q = Consulta(sql, m_leitura);
        const QString plano = q->Plan();
        // A fresh transaction next time, so the plan sees committed metadata.
        m_leitura.Commit();
        return plano;
    }

    // The server does the index work at commit, so an error can come from Commit as well as from
    // ExecSQL. Either way the exception goes to the caller, and a transaction still open is rolled
    // back by the destructor.
    void CriarIndice()
    {
        auto q = Consulta(SqlCriarIndiceConsulta(), m_escrita);
        m_escrita.StartTransaction();
        q->ExecSQL();
        m_escrita.Commit();
    }

private:
    TIBDatabase m_db;
    TIBTransaction m_leitura;
    TIBTransaction m_escrita;
};

// The result points into the given vector and is valid only as long as that vector lives
// unchanged; null means that no index fits.
const IndiceTabela* QueServe(const std::vector<IndiceTabela>& indices)
{
    for (const IndiceTabela& i : indices)
        if (ServeConsulta(i))
            return &i;
    return nullptr;
}

QString Motivo(const EIBError& e)
{
    return e.Message().simplified();
}

} // namespace

// The first three columns must match in this order; further ones do no harm. LOJ_CODIGO,
// PNL_CODIGO, SEN_SEQ plus a fourth column passes, while PNL_CODIGO, LOJ_CODIGO, SEN_SEQ or an
// index of only two columns does not.
bool ServeConsulta(const IndiceTabela& indice)
{
    static const QStringList chave
        = { QStringLiteral("LOJ_CODIGO"), QStringLiteral("PNL_CODIGO"), QStringLiteral("SEN_SEQ") };
    return indice.descendente && indice.ativo && indice.campos.mid(0, 3) == chave;
}

// Returns one of the Saida codes. Findings go to out and failures to err; a missing index without
// --criar counts as a finding.
int Executar(const Opcoes& o, QTextStream& out, QTextStream& err)
{
    const QString prefixo = QStringLiteral("vps_indice: ");
    // Which database was checked is part of every answer: "nada a fazer" on the wrong
    // one would mislead.
    out << OpcoesComuns::TextoBanco(o) << Qt::endl;
    Banco banco(o);
    try {
        banco.Conectar();
    } catch (const EIBError& e) {
        err << prefixo
            << QStringLiteral("não foi possível conectar ao banco %1: %2")
                   .arg(o.banco, ComFraseFalhaAbertura(e.IBErrorCode(), e.Message()).simplified())
            << Qt::endl;
        return kErroConexao;
    }

    // LerOpcao limits painel to 32767, so the cast loses nothing.
    const QString consulta = MontarSQLConsulta(o.loja, static_cast<int16_t>(o.painel));
    try {
        if (!banco.TabelaExiste()) {
            err << prefixo << QStringLiteral("o banco %1 não tem a tabela SENHA").arg(o.banco)
                << Qt::endl;
            return kTabelaAusente;
        }
        out << QStringLiteral("Consulta do painel (loja %1, painel %2)\n")
                   .arg(o.loja)
                   .arg(o.painel);
        out << QStringLiteral("Plano: ") << banco.Plano(consulta) << Qt::endl;

        // Kept in a named variable because the pointer from QueServe and the name check further
        // down both use it.
        const std::vector<IndiceTabela> indices = banco.Indices();
        if (const IndiceTabela* i = QueServe(indices)) {
            out << QStringLiteral("O índice %1 atende a consulta; nada a fazer.").arg(i->nome)
                << Qt::endl;
            return kPronto;
        }
        if (!o.criar) {
            out << QStringLiteral("Nenhum índice atende a consulta: o servidor lê e ordena todo o "
                                  "histórico do painel a cada segundo.\n"
                                  "Rode de novo com --criar para criar o índice %1.")
                       .arg(QLatin1String(kIndiceConsulta))
                << Qt::endl;
            return kIndiceAusente;
        }
        // Reached only with --criar and no fitting index. An index with the same name, say an
        // inactive one, would make the creation fail, so the user is told what to do with it
        // first.
        for (const IndiceTabela& i : indices) {
            if (i.nome == QLatin1String(kIndiceConsulta)) {
                err << prefixo
                    << QStringLiteral("já existe um índice %1 que não atende a consulta "
                                      "(inativo ou com outra ordem ou colunas); ative-o ou "
                                      "remova-o antes")
                           .arg(i.nome)
                    << Qt::endl;
                return kErroBanco;
            }
        }
    } catch (const EIBError& e) {
        err << prefixo << QStringLiteral("erro do banco %1: %2").arg(o.banco, Motivo(e))
            << Qt::endl;
        return kErroBanco;
    }

    // A separate block, so that a missing right can be told apart from other errors and get its
    // own exit code.
    try {
        out << QStringLiteral("Criando: ") << SqlCriarIndiceConsulta() << Qt::endl;
        banco.CriarIndice();
    } catch (const EIBError& e) {
        // Metadata changes report the missing right under "unsuccessful metadata update".
        if (e.SQLCode() == kSemPermissaoSql || dynamic_cast<const EIBInterBaseRoleError*>(&e)
            || e.Message().contains(QLatin1String("no permission"), Qt::CaseInsensitive)) {
            err << prefixo
                << QStringLiteral("o usuário %1 não tem permissão para criar o índice em SENHA; "
                                  "use o dono da tabela ou o SYSDBA (%2)")
                       .arg(o.usuario, Motivo(e))
                << Qt::endl;
            return kSemPermissao;
        }
        err << prefixo << QStringLiteral("não foi possível criar o índice: %1").arg(Motivo(e))
            << Qt::endl;
        return kErroBanco;
    }

    try {
        out << QStringLiteral("Plano depois: ") << banco.Plano(consulta) << Qt::endl;
        // The vector is a temporary that is gone after the condition, so the pointer is only
        // compared with null and not kept.
        if (!QueServe(banco.Indices())) {
            err << prefixo << QStringLiteral("o índice foi criado mas não aparece ativo")
                << Qt::endl;
            return kErroBanco;
        }
    } catch (const EIBError& e) {
        err << prefixo << QStringLiteral("erro do banco %1: %2").arg(o.banco, Motivo(e))
            << Qt::endl;
        // The index is already committed at this point, so this code does not mean that nothing
        // was changed.
        return kErroBanco;
    }
    out << QStringLiteral("Índice %1 criado.").arg(QLatin1String(kIndiceConsulta)) << Qt::endl;
    return kPronto;
}

} // namespace Indice
