#pragma once
// What the panel says about a call and when it says it, apart from any window,
// player or speech engine.
#include <QString>
#include <cstdint>

// A whole number written out in Brazilian Portuguese ("trezentos e vinte e dois",
// "mil novecentos e noventa e nove").
QString NumeroPorExtenso(uint64_t numero);

// How a call's number is read aloud: plain digits without a leading zero as one
// number; anything else (leading zeros, letters) one sign at a time, letters by their
// names ("007" -> "zero zero sete", "A12" -> "á um dois"). Other signs are skipped.
QString SenhaFalada(const QString& senha);

// The sentence for a call: "Senha" + the number + the name, or the number alone when
// the information line shows "PEDIDO" or nothing. Empty when there is no number.
QString TextoAnuncio(const QString& senha, const QString& infAdicional);

// Tells a new call from the ones already seen: the newest SEN_SEQ differs from the
// one seen before. The first poll only takes note of what is there.
struct EstadoNovidade {
    bool bPrimeiraLeitura = true;
    bool bHavia = false; // the last poll showed a call
    int32_t iSeq = 0; // its SEN_SEQ
};
// `existe`: the poll shows a call in the big slot, with SEN_SEQ `seq`.
bool ChamadaNova(EstadoNovidade& estado, bool existe, int32_t seq);

// When the sentence for a new call is spoken.
enum class QuandoFalar {
    Nunca, // voice off, or no new call
    Agora, // no alert sound plays for it
    AoFimDoAlerta, // after the alert's last play
};
QuandoFalar DecidirFala(bool bVoz, bool bNova, bool bAlertaIniciado);

// A notification of the alert player while a sentence waits: speak it now? Only when
// the sequence is over (no further play) and the playback ended by itself; a playback
// stopped by a newer call belongs to the sequence that was cut.
bool FalarAposAviso(bool bPendente, bool bTocarDeNovo, bool bFimProprio);
