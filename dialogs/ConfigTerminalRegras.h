#pragma once
// Decisions of the terminal configuration dialog, free of any window.
#include <QChar>
#include <QString>
#include <cstdint>

namespace ConfigTerminalRegras
{

// Number of a box as saved: lenient integer conversion with default 0, low 16 bits.
int16_t LerNumero(const QString& texto);

enum class Validacao { Ok, PainelInvalido, TerminalInvalido };
// The panel number is tested first.
Validacao Validar(int16_t painel, int16_t terminal);
QString MensagemDe(Validacao v);

// Everything up to and including the last "\" or "/"; empty without folder part.
QString PastaDoArquivo(const QString& arquivo);

enum class Caractere { Aceito, Descartado, ProximoCampo };
// The boxes take digits and backspace; Enter moves on to the next box.
Caractere FiltrarCaractere(QChar c);

} // namespace ConfigTerminalRegras
