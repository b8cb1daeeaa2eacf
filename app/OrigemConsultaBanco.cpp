#include "app/OrigemConsultaBanco.h"

#include "app/untMD.h"
#include "database/ErrosBanco.h"
#include "database/IBX.h"

#include <memory>

ResultadoConsulta LerConsulta(TIBDatabase& db, const QString& sSQL, bool bCadaLinha)
{
    ResultadoConsulta r;
    try {
        TIBQuery query;
        query.setDatabase(&db); // and so its default transaction
        query.SQL = sSQL;
        try {
            query.Open();
        } catch (const EIBInterBaseError& e) {
            // the server or the connection is gone: counted apart from other refusals
            const TipoErroBanco tipo = ClassificarErroBanco(e.IBErrorCode());
            r.falha = tipo == TipoErroBanco::LinkPerdido || tipo == TipoErroBanco::Passageira
                ? FalhaConsulta::LinkPerdido
                : FalhaConsulta::ErroBanco;
            r.codigoErro = e.IBErrorCode();
            r.mensagemErro = e.Message();
            r.bErroDeChave = ErroDeChave(r.codigoErro);
            return r;
        }
        while (!query.Eof() && r.linhas.size() < kMaxLinhasConsulta) {
            LinhaSenha l;
            l.senha = query.FieldAsString(QStringLiteral("SEN_SENHA"));
            if (r.linhas.empty()) {
                l.infAdicional = query.FieldAsString(QStringLiteral("SEN_INFADICIONAL"));
                // only the alert check uses it, so a failure waits for that check
                try {
                    l.seq = query.FieldAsInteger(QStringLiteral("SEN_SEQ"));
                } catch (...) {
                    r.erroSeq = std::current_exception();
                }
            } else if (bCadaLinha) {
                // An older row that cannot be read is still shown in the row, as always;
                // it just has no name or sequence of its own.
                try {
                    l.infAdicional = query.FieldAsString(QStringLiteral("SEN_INFADICIONAL"));
                } catch (const std::exception&) {
                }
                try {
                    l.seq = query.FieldAsInteger(QStringLiteral("SEN_SEQ"));
                } catch (const std::exception&) {
                }
            }
            r.linhas.push_back(l);
            query.Next();
        }
    } catch (...) {
        r.erro = std::current_exception();
    }
    return r;
}

void OrigemConsultaBanco::Pedir(const QString& sSQL, Resposta resposta)
{
    auto resultado = std::make_shared<ResultadoConsulta>();
    m_pedido = m_cliente.Executar(
        [resultado, sSQL, bCadaLinha = m_bCadaLinha](
            ConexaoBanco& c) { *resultado = LerConsulta(c.db, sSQL, bCadaLinha); },
        [resultado, resposta = std::move(resposta)](std::exception_ptr erro) {
            if (erro)
                resultado->erro = erro;
            resposta(std::move(*resultado));
        });
}

void OrigemConsultaBanco::Cancelar()
{
    m_cliente.Cancelar(m_pedido);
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
