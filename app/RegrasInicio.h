#pragma once
// The decisions of the start-up sequence as plain functions, so that they can be
// checked without a data module, a database or a window.
#include "common/ZabrelIni.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

struct Recursos;

namespace Inicio
{

// Texts shown by the start-up sequence and the registration load.
extern const QString kTituloAtencao;
extern const QString kMsgPastaInvalida;
extern const QString kMsgNaoCadastrado;
extern const QString kMsgDesabilitado;
// The lock message for a terminal number.
QString MsgTerminalEmUso(int16_t iTerminal);

// True when the first argument is exactly "DEBBUG".
bool IgnorarVerificacaoPasta(const QStringList& args);
// True when the executable's folder (with its closing separator `sep`) sits directly
// in a folder named ZabrelWin, ASCII letters in any case.
bool PastaExecutavelValida(const QString& exeDirWithSep, QChar sep);

// Database name and login from Zabrel.Ini, by the rules the tools share
// (common/ZabrelIni.h).
using ::CompletarPathDB;
using ::CredenciaisBanco;
using ::LerCredenciaisBanco;
using ::NomeBancoDados;

// The log line of the settings in use: store, panel, terminal, database, user, code
// page, every feature of [Recursos]. The password is never part of it.
QString TextoConfiguracao(int32_t iLoja, int16_t iPainel, int16_t iTerminal, const QString& sBanco,
    const CredenciaisBanco& credenciais, const Recursos& recursos);

} // namespace Inicio

// The registration query of a store and panel: eight lines joined by CR.
QString CarregarConfigSQL(int32_t loja, int16_t painel);
