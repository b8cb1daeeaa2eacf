#pragma once
// The endpoint's key ([Recursos] StatusChave): who may read it. A request carries it as
// "Authorization: Bearer <key>"; the comparison takes the same time whatever the
// guess, so that the key cannot be found one character at a time.
#include <QByteArray>
#include <QString>

// Shorter keys are refused: the endpoint does not start with one.
inline constexpr int kMinCaracteresChave = 16;

// Whether `sChave` may serve as the key: at least kMinCaracteresChave characters,
// none of them a blank or a control character (it goes in a header line).
bool ChaveAceitavel(const QString& sChave);

// Whether the value of the Authorization header is "Bearer " followed by exactly
// `chave` (the scheme in any letter case). Constant time in the header's content.
bool AutorizacaoConfere(const QByteArray& cabecalho, const QByteArray& chave);
