/*
 * Runs the panel's poll query through the database client and turns whatever happens into one
 * result value. Pedir wraps the query in a task that calls LerConsulta on the connection it is
 * given, and a second closure passes the outcome to the caller's callback. The two closures share
 * one result on the heap, filled by the first and emptied by the second. CadastroDe stands apart
 * from the poll: it copies the loaded registration out of the data module.
 */
#include "app/OrigemConsultaBanco.h"

#include "app/untMD.h"
#include "database/ErrosBanco.h"
#include "database/IBX.h"

#include <memory>

ResultadoConsulta LerConsulta(TIBDatabase& db, const QString& sSQL, bool bCadaLinha)
{
    std::vector<LinhaSenha> linhas;
    // The outer try also covers the field reads and Next, so an error halfway through becomes a
    // result too and the rows already copied are dropped.
    try {
        TIBQuery query;
        query.setDatabase(&db); // and so its default transaction
        query.SQL = sSQL;
        try {
            query.Open();
        } catch (const EIBInterBaseError& e) {
            // the server or the connection is gone: counted apart from other refusals
            const TipoErroBanco tipo = ClassificarErroBanco(e.IBErrorCode());
            return ResultadoConsulta::Falha(
                tipo == TipoErroBanco::LinkPerdido || tipo == TipoErroBanco::Passageira
                    ? FalhaConsulta::LinkPerdido
                    : FalhaConsulta::ErroBanco,
                e.IBErrorCode(), e.Message(), ErroDeChave(e.IBErrorCode()));
        }
        while (!query.Eof() && linhas.size() < size_t(kMaxLinhasConsulta)) {
            LinhaSenha l;
            l.senha = query.FieldAsString(QStringLiteral("SEN_SENHA"));
            if (linhas.empty()) {
                // Not guarded like the sequence below: if the newest row's name cannot be read,
                // the whole poll fails.
                l.infAdicional = query.FieldAsString(QStringLiteral("SEN_INFADICIONAL"));
                // only the alert check uses it, so a failure waits for that check
                try {
                    l.seq = query.FieldAsInteger(QStringLiteral("SEN_SEQ"));
                } catch (...) {
                    l.erroSeq = std::current_exception();
                }
            } else if (bCadaLinha) {
                // An older row that cannot be read is still shown in the row, as always;
                // it just has no name or sequence of its own.
                try {
                    l.infAdicional = query.FieldAsString(QStringLiteral("SEN_INFADICIONAL"));
                } catch (const std::exception&) {
                }
                // A separate try, so a name that failed above does not cost the row its sequence.
                try {
                    l.seq = query.FieldAsInteger(QStringLiteral("SEN_SEQ"));
                } catch (const std::exception&) {
                }
            }
            linhas.push_back(l);
            query.Next();
        }
    } catch (...) {
        return ResultadoConsulta::Excecao(std::current_exception());
    }
    return ResultadoConsulta::Linhas(std::move(linhas));
}

OrigemConsulta::Pedido OrigemConsultaBanco::Pedir(const QString& sSQL, Resposta resposta)
{
    // Shared ownership keeps the result alive after Pedir returns, until both closures are gone.
    auto resultado = std::make_shared<ResultadoConsulta>();
    return m_cliente.Executar(
        [resultado, sSQL, bCadaLinha = m_bCadaLinha](
            ConexaoBanco& c) { *resultado = LerConsulta(c.db, sSQL, bCadaLinha); },
        [resultado, resposta = std::move(resposta)](std::exception_ptr erro) {
            // The rows are moved out, so this closure can deliver them only once.
            resposta(erro ? ResultadoConsulta::Excecao(erro) : std::move(*resultado));
        });
}

void OrigemConsultaBanco::Cancelar(Pedido pedido)
{
    m_cliente.Cancelar(pedido);
}

CadastroPainel CadastroDe(const TMD& md)
{
    CadastroPainel c;
    c.iLojaPadrao = md.iLojaPadrao;
    c.iPNL_CODIGO = md.iPNL_CODIGO;
    c.sPNL_IMAGEM = md.sPNL_IMAGEM;
    c.sPNL_ALERTA = md.sPNL_ALERTA;
    c.iPNL_QTDEALERTA = md.iPNL_QTDEALERTA;
    c.sPNL_CORFONTETEXTO = md.sPNL_CORFONTETEXTO;
    c.recursos = md.recursos;
    return c;
}
