#pragma once
// What an engine error code means to the programs: the one table that the start-up,
// the poll, the data module and the tools ask. Codes are the client library's status
// numbers (EIBInterBaseError::IBErrorCode()).
#include <QString>
#include <cstdint>

enum class TipoErroBanco {
    Passageira, // the server or the network is not there yet: worth waiting out
    LinkPerdido, // the attachment is dead (server gone, connection cut)
    Configuracao, // a person must fix something: login, file, settings
    Dados, // the data refused the statement (keys, conversions)
    Outra,
};

TipoErroBanco ClassificarErroBanco(int32_t codigo);

// The server could not open the database file because no file of that name exists
// (a wrong server folder or file name): the engine's I/O error on "open" with the
// system's "not found" reason, which comes as text from the server.
bool ArquivoBancoInexistente(int32_t codigo, const QString& mensagem);

// What a failed attach means, from its first code and its message: as
// ClassificarErroBanco, except that a database file that does not exist is
// Configuracao. Waiting never makes a wrongly named file appear, while an I/O error
// of an existing file (a share not mounted yet) may pass.
TipoErroBanco ClassificarFalhaAbertura(int32_t codigo, const QString& mensagem);

// A failure to open the database that may go away by itself.
inline bool FalhaAberturaPassageira(int32_t codigo, const QString& mensagem)
{
    const TipoErroBanco t = ClassificarFalhaAbertura(codigo, mensagem);
    return t == TipoErroBanco::Passageira || t == TipoErroBanco::LinkPerdido;
}

// Key codes the data module answers with its own result codes and the poll does not
// report.
namespace CodigoErroBanco
{
inline constexpr int32_t ViolacaoChaveUnica = 335544665; // isc_unique_key_violation
inline constexpr int32_t ViolacaoChaveEstrangeira = 335544466; // isc_foreign_key
inline constexpr int32_t ChaveDuplicada = 335544349; // isc_no_dup
} // namespace CodigoErroBanco

// A unique or foreign key refused a write.
bool ErroDeChave(int32_t codigo);

// A Portuguese sentence for the commonest engine errors (server unreachable, wrong user
// or password, database file not found or not a database), placed before the engine's
// own text; empty for any other code.
QString FraseErroBanco(int32_t codigo);

// The sentence for a failed attach: "O arquivo do banco de dados não existe no
// servidor." for a missing file, else FraseErroBanco.
QString FraseFalhaAbertura(int32_t codigo, const QString& mensagem);
// FraseFalhaAbertura, a line break, then the engine's own text; the engine's text
// alone when there is no sentence.
QString ComFraseFalhaAbertura(int32_t codigo, const QString& mensagem);
