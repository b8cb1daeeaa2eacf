#include "app/FonteConsultaMD.h"

#include "app/untMD.h"
#include "database/ErrosBanco.h"
#include "database/IBX.h"

ResultadoConsulta FonteConsultaMD::Consultar(const QString& sSQL)
{
    ResultadoConsulta r;
    // on the main transaction, which the start-up left read-only read-committed
    const std::unique_ptr<TIBQuery> d = m_md.CriarDataSet(sSQL, SeletorTransacao::DaConexao);
    try {
        d->Open(); // reads every row into memory
    } catch (const EIBInterBaseError& e) {
        r.ok = false;
        r.codigoErro = e.IBErrorCode();
        r.mensagemErro = e.Message();
        r.bErroDeChave = ErroDeChave(r.codigoErro);
        const TipoErroBanco tipo = ClassificarErroBanco(r.codigoErro);
        r.bLinkPerdido = tipo == TipoErroBanco::LinkPerdido || tipo == TipoErroBanco::Passageira;
        return r;
    }
    // Calls shown one at a time each need their own number and name; otherwise only
    // the newest row's are read.
    const bool bCadaLinha = m_md.recursos.bUmaPorVez;
    while (!d->Eof() && r.linhas.size() < 5) {
        LinhaSenha l;
        l.senha = d->FieldAsString(QStringLiteral("SEN_SENHA"));
        if (r.linhas.empty()) {
            l.infAdicional = d->FieldAsString(QStringLiteral("SEN_INFADICIONAL"));
            // only the alert check uses it, so a failure waits for that check
            try {
                l.seq = d->FieldAsInteger(QStringLiteral("SEN_SEQ"));
            } catch (...) {
                r.erroSeq = std::current_exception();
            }
        } else if (bCadaLinha) {
            // An older row that cannot be read is still shown in the row, as always;
            // it just has no name or sequence of its own.
            try {
                l.infAdicional = d->FieldAsString(QStringLiteral("SEN_INFADICIONAL"));
            } catch (const std::exception&) {
            }
            try {
                l.seq = d->FieldAsInteger(QStringLiteral("SEN_SEQ"));
            } catch (const std::exception&) {
            }
        }
        r.linhas.push_back(l);
        d->Next();
    }
    return r;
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
    c.bSemOperador = md.recursos.bSemOperador;
    return c;
}
