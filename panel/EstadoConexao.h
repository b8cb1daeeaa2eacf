#pragma once
// How the panel without an operator follows the health of its poll: when the
// connection was lost and found again (for the log), what the status strip says, and
// which alert problems have been written down already. Times are milliseconds of any
// steady clock.
#include <QString>

// The strip's text. iSegundosDesdeUltimaBoa < 0: no poll has answered yet.
QString TextoFaixaSemConexao(qint64 iSegundosDesdeUltimaBoa);

class EstadoConexao
{
public:
    // A poll failed with `sMotivo` (the database client's text). Returns the log line
    // when this failure starts an outage, empty while one goes on.
    QString Falhou(qint64 msAgora, const QString& sMotivo);
    // A poll answered. Returns the log line when this ends an outage (with its
    // length, from the first failed poll), else empty.
    QString Respondeu(qint64 msAgora);

    bool Perdida() const { return m_bPerdida; }
    // The strip's text during an outage; empty while the poll answers.
    QString TextoFaixa(qint64 msAgora) const;

private:
    bool m_bPerdida = false;
    qint64 m_msInicioFalha = 0;
    qint64 m_msUltimaBoa = -1;
};

// Keeps a problem from filling the log: each cause is written once, until something
// works again (after which the same cause is news again).
class AvisoUnico
{
public:
    // True when `sCausa` has not been written since the last Limpar().
    bool Novo(const QString& sCausa);
    void Limpar() { m_sUltima.clear(); }

private:
    QString m_sUltima;
};
