#pragma once
// Small shared helpers of the family's code base.
#include <QString>

// The last nQtde characters of cTexto; the whole text when it is shorter.
QString Right(const QString& cTexto, int nQtde);
// True when nothing is left after trimming characters <= ' ' from both ends.
bool Empty(const QString& cTexto);
// Left-pads with '0' to Quant characters; longer text is returned unchanged.
QString StrZero(const QString& Zeros, int Quant);
// Drops one trailing '\' (or '/'), creates that single folder level when missing.
// Raises EInOutError "Não foi possível criar o seguinte diretório: \r" + folder.
bool VerificarCriarDir(const QString& Diretorio);
// INI reading with the Windows profile-file rules; warns "Arquivo Inexistente: \n"
// + path through the context's warning box (common/Contexto.h) when the file does not exist.
QString LeIniStr(
    const QString& cArquivo, const QString& cSecao, const QString& cIdent, const QString& cDefault);
// INI writing; creates file and section; raises EInOutError when the write fails.
void GrIniStr(
    const QString& cArquivo, const QString& cSecao, const QString& cIdent, const QString& cValor);
// Each line break of the text (CR LF, CR or LF) as one LF, the only break a label
// draws as a new line (it shows a lone CR as a blank).
QString QuebrasDeLinha(const QString& cTexto);
// Adds "." when the message is not empty and its last character sorts after ".".
QString AddFullStop(const QString& message);
