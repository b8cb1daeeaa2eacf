#include "database/ErrosBanco.h"

#include <ibase.h>
#include <iberror.h>

namespace
{

struct Entrada {
    ISC_STATUS codigo;
    TipoErroBanco tipo;
};

// Codes not listed are TipoErroBanco::Outra.
constexpr Entrada kTabela[] = {
    // the network or the server is not there (yet)
    { isc_net_connect_err, TipoErroBanco::Passageira },
    { isc_net_connect_listen_err, TipoErroBanco::Passageira },
    { isc_unavailable, TipoErroBanco::Passageira },
    { isc_shutinprog, TipoErroBanco::Passageira },
    { isc_io_error,
        TipoErroBanco::Passageira }, // the server cannot open the file yet (share not mounted)
    // the attachment is dead
    { isc_network_error, TipoErroBanco::LinkPerdido },
    { isc_net_read_err, TipoErroBanco::LinkPerdido },
    { isc_net_write_err, TipoErroBanco::LinkPerdido },
    { isc_lost_db_connection, TipoErroBanco::LinkPerdido },
    { isc_conn_lost, TipoErroBanco::LinkPerdido },
    { isc_att_shutdown, TipoErroBanco::LinkPerdido },
    { isc_shutdown, TipoErroBanco::LinkPerdido },
    // a person must act
    { isc_login, TipoErroBanco::Configuracao },
    { isc_bad_db_format, TipoErroBanco::Configuracao },
    { isc_no_priv, TipoErroBanco::Configuracao },
    { isc_dsql_relation_err, TipoErroBanco::Configuracao }, // table unknown
    { isc_dsql_field_err, TipoErroBanco::Configuracao }, // column unknown
    // the data refused the statement
    { isc_unique_key_violation, TipoErroBanco::Dados },
    { isc_foreign_key, TipoErroBanco::Dados },
    { isc_no_dup, TipoErroBanco::Dados },
    { isc_convert_error, TipoErroBanco::Dados },
    { isc_arith_except, TipoErroBanco::Dados },
    { isc_not_valid, TipoErroBanco::Dados },
};

static_assert(isc_unique_key_violation == CodigoErroBanco::ViolacaoChaveUnica);
static_assert(isc_foreign_key == CodigoErroBanco::ViolacaoChaveEstrangeira);
static_assert(isc_no_dup == CodigoErroBanco::ChaveDuplicada);

} // namespace

TipoErroBanco ClassificarErroBanco(int32_t codigo)
{
    for (const Entrada& e : kTabela)
        if (e.codigo == codigo)
            return e.tipo;
    return TipoErroBanco::Outra;
}

bool ErroDeChave(int32_t codigo)
{
    return codigo == CodigoErroBanco::ViolacaoChaveUnica
        || codigo == CodigoErroBanco::ViolacaoChaveEstrangeira;
}

QString FraseErroBanco(int32_t codigo)
{
    switch (codigo) {
    case isc_network_error:
    case isc_net_connect_err:
    case isc_net_connect_listen_err:
        return QStringLiteral("Não foi possível alcançar o servidor do banco de dados.");
    case isc_login:
        return QStringLiteral("Usuário ou senha do banco de dados incorretos.");
    case isc_io_error:
        return QStringLiteral("O servidor não conseguiu abrir o arquivo do banco de dados.");
    case isc_bad_db_format:
        return QStringLiteral("O arquivo indicado não é um banco de dados.");
    default:
        return {};
    }
}

bool ArquivoBancoInexistente(int32_t codigo, const QString& mensagem)
{
    if (codigo != isc_io_error)
        return false;
    // The engine's lines: 'I/O error during "open" operation for file …', "Error
    // while trying to open file", then the system's reason, written by the server (or
    // by this process for a local file, in its own language).
    if (!mensagem.contains(QLatin1String("I/O error during \"open\"")))
        return false;
    static const QString kMotivos[] = {
        QStringLiteral("No such file or directory"), // POSIX
        QStringLiteral("The system cannot find the file specified"), // Windows
        QStringLiteral("The system cannot find the path specified"),
        QStringLiteral("Arquivo ou diretório inexistente"), // glibc in Portuguese
        QStringLiteral("O sistema não pode encontrar o arquivo especificado"),
        QStringLiteral("O sistema não pode encontrar o caminho especificado"),
    };
    for (const QString& m : kMotivos)
        if (mensagem.contains(m, Qt::CaseInsensitive))
            return true;
    return false;
}

TipoErroBanco ClassificarFalhaAbertura(int32_t codigo, const QString& mensagem)
{
    if (ArquivoBancoInexistente(codigo, mensagem))
        return TipoErroBanco::Configuracao;
    return ClassificarErroBanco(codigo);
}

QString FraseFalhaAbertura(int32_t codigo, const QString& mensagem)
{
    if (ArquivoBancoInexistente(codigo, mensagem))
        return QStringLiteral("O arquivo do banco de dados não existe no servidor.");
    return FraseErroBanco(codigo);
}

QString ComFraseFalhaAbertura(int32_t codigo, const QString& mensagem)
{
    const QString frase = FraseFalhaAbertura(codigo, mensagem);
    return frase.isEmpty() ? mensagem : frase + QLatin1Char('\n') + mensagem;
}
