/*
 * Records one call by reading the next sequence number and inserting the row in a single
 * transaction, and starts over when another caller takes the number first. Chamador keeps one
 * connection and one transaction for this, opens the connection on demand and rolls back on every
 * error path, so the next call starts clean. The registration check runs in a transaction of its
 * own.
 */
#include "tools/chamar/Chamada.h"

#include "database/ErrosBanco.h"

#include <QRandomGenerator>
#include <chrono>
#include <thread>

namespace Chamar
{

namespace
{
// Callers that collide simply try again with a fresh snapshot; a short random pause
// keeps two of them from colliding over and over.
constexpr int kTentativas = 30;

// Used on error paths and in the destructor, where a failing rollback must not replace the error
// already on its way or escape.
void desfazerEmSilencio(TIBTransaction& tr)
{
    try {
        if (tr.InTransaction())
            tr.Rollback();
    } catch (const EIBError&) {
        // the connection may be gone; the server drops the transaction with it
    }
}
} // namespace

Chamador::Chamador(const Opcoes& opcoes)
    : m_opcoes(opcoes)
{
    m_db.DatabaseName = m_opcoes.banco;
    m_db.Params = { QStringLiteral("user_name=") + m_opcoes.usuario,
        QStringLiteral("password=") + m_opcoes.senhaBanco };
    // Under concurrency each transaction sees a fixed snapshot, so two callers can read the same
    // maximum. The table's unique key then rejects the later insert.
    m_tr.setDefaultDatabase(&m_db); // engine defaults: concurrency, wait
}

Chamador::~Chamador()
{
    desfazerEmSilencio(m_tr);
}

void Chamador::Conectar()
{
    if (!m_db.Connected())
        m_db.Open();
}

void Chamador::Desconectar()
{
    desfazerEmSilencio(m_tr);
    try {
        m_db.Close();
    } catch (const EIBError&) {
        // Closing fails when the server is gone; the dead handle is dropped so that Conectar opens
        // a new one.
        m_db.dropDeadAttachment();
    }
}

// Example of a collision: two callers both read 41 and insert 42. One commits; the other gets a
// key violation, rolls back, sees 42 in its new snapshot and records 43.
Chamada Chamador::Chamar(const QString& numero, const QString& info)
{
    for (int tentativa = 1;; ++tentativa) {
        // Outside the try block, so a failed connection reaches the caller at once and is not
        // retried.
        Conectar();
        try {
            m_tr.StartTransaction();
            TIBQuery proximo;
            proximo.setDatabase(&m_db);
            proximo.setTransaction(&m_tr);
            proximo.SQL = SqlProximaSequencia(m_opcoes.loja, m_opcoes.painel);
            proximo.Open();
            Chamada c;
            c.seq = proximo.FieldAsInteger(QStringLiteral("PROXIMO"));
            c.numero = numero;
            c.info = info;
            proximo.Close();
            // The last number is read in the same snapshot as the sequence, so both belong to the
            // same state of the table.
            if (c.numero.isEmpty()) {
                TIBQuery ultima;
                ultima.setDatabase(&m_db);
                ultima.setTransaction(&m_tr);
                ultima.SQL = SqlUltimaSenha(m_opcoes.loja, m_opcoes.painel);
                ultima.Open();
                c.numero = NumeroPadrao(
                    ultima.Eof() ? QString() : ultima.FieldAsString(QStringLiteral("SEN_SENHA")),
                    c.seq);
                ultima.Close();
            }

            TIBQuery inserir;
            inserir.setDatabase(&m_db);
            inserir.setTransaction(&m_tr);
            inserir.SQL
                = SqlInserirChamada(m_opcoes.loja, m_opcoes.painel, c.seq, c.numero, c.info);
            inserir.ExecSQL();
            m_tr.Commit();
            return c;
        } catch (const EIBInterBaseError& e) {
            desfazerEmSilencio(m_tr);
            const bool colidiu = e.IBErrorCode() == CodigoErroBanco::ViolacaoChaveUnica
                || e.IBErrorCode() == CodigoErroBanco::ChaveDuplicada;
            // Other database errors, and the collision of the thirtieth attempt, go to the caller.
            if (!colidiu || tentativa >= kTentativas)
                throw;
            // The upper bound is exclusive and grows with the attempts: 1 to 5 ms after the first,
            // 1 to 9 ms after the second.
            std::this_thread::sleep_for(std::chrono::milliseconds(
                QRandomGenerator::global()->bounded(1, 4 * tentativa + 2)));
        } catch (...) {
            desfazerEmSilencio(m_tr);
            throw;
        }
    }
}

bool Chamador::PainelCadastrado()
{
    Conectar();
    // Read-only and without waiting, so the check neither blocks on callers nor disturbs m_tr.
    TIBTransaction tr;
    tr.setDefaultDatabase(&m_db);
    tr.Params = { QStringLiteral("read_committed"), QStringLiteral("rec_version"),
        QStringLiteral("nowait"), QStringLiteral("read") };
    tr.StartTransaction();
    bool cadastrado = false;
    try {
        TIBQuery q;
        q.setDatabase(&m_db);
        q.setTransaction(&tr);
        q.SQL = SqlCadastroPainel(m_opcoes.loja, m_opcoes.painel);
        q.Open();
        cadastrado = q.FieldAsInteger(QStringLiteral("CADASTROS")) > 0;
        q.Close();
    } catch (...) {
        desfazerEmSilencio(tr);
        throw;
    }
    tr.Commit();
    return cadastrado;
}

QString DescreverErro(const EIBError& e, const QString& banco, bool aoConectar)
{
    const QString motivo = e.Message().simplified();
    if (aoConectar)
        return QStringLiteral("não foi possível conectar ao banco %1: %2")
            .arg(banco, ComFraseFalhaAbertura(e.IBErrorCode(), e.Message()).simplified());
    // Recognised by the engine's English text, so this depends on the wording of its message.
    if (motivo.contains(QLatin1String("Table unknown"), Qt::CaseInsensitive))
        return QStringLiteral("a tabela SENHA não existe no banco %1 (%2)").arg(banco, motivo);
    return QStringLiteral("erro do banco %1: %2").arg(banco, motivo);
}

} // namespace Chamar
