/*
 * Announces a call found by a poll. AposConsulta decides whether it is new, reports it through the
 * callbacks, and either speaks its sentence at once or keeps it in m_falaPendente. A kept sentence
 * is released by AvisoDoAlerta when the alert's sequence ends, or by AlertaFalhou when the alert
 * could not start.
 */
#include "panel/AnuncioChamada.h"

#include "platform/Locutor.h"

AnuncioChamada::AnuncioChamada(QObject* parent)
    : QObject(parent)
{
}

AnuncioChamada::~AnuncioChamada()
{
    if (m_locutor)
        m_locutor->parar();
}

void AnuncioChamada::setLocutor(std::unique_ptr<Locutor> locutor)
{
    if (m_locutor)
        m_locutor->parar();
    m_locutor = std::move(locutor);
}

void AnuncioChamada::AposConsulta(bool existe, int32_t seq, const QString& senha,
    const QString& infAdicional, bool alertaIniciado, std::optional<bool> novaDecidida)
{
    // Runs even when novaDecidida settles the matter, so that m_novidade keeps up with the polls
    // and a later call without it compares against the latest number.
    const bool novaPeloSeq = ChamadaNova(m_novidade, existe, seq);
    const bool nova = novaDecidida.value_or(novaPeloSeq) && existe;
    if (!nova)
        return;
    if (aoExibir)
        aoExibir();

    if (m_recursos.bDestaque && aoDestacar)
        aoDestacar(m_recursos.iDestaqueSegundos);

    // A newer call cuts what is being said and what was still waiting.
    m_falaPendente.clear();
    if (m_locutor)
        m_locutor->parar();
    switch (DecidirFala(m_recursos.bVoz, nova, alertaIniciado)) {
    case QuandoFalar::Nunca:
        break;
    case QuandoFalar::Agora:
        Falar(TextoAnuncio(senha, infAdicional));
        break;
    case QuandoFalar::AoFimDoAlerta:
        m_falaPendente = TextoAnuncio(senha, infAdicional);
        break;
    }
}

void AnuncioChamada::AvisoDoAlerta(bool tocarDeNovo, bool fimProprio)
{
    if (!FalarAposAviso(!m_falaPendente.isEmpty(), tocarDeNovo, fimProprio))
        return;
    Falar(m_falaPendente);
    // Cleared once handed over, so a further notification does not repeat the sentence.
    m_falaPendente.clear();
}

void AnuncioChamada::AlertaFalhou()
{
    if (m_falaPendente.isEmpty())
        return;
    Falar(m_falaPendente);
    m_falaPendente.clear();
}

void AnuncioChamada::Falar(const QString& texto)
{
    if (m_locutor && !texto.isEmpty())
        m_locutor->falar(texto);
}

bool AnuncioChamada::falando() const
{
    return !m_falaPendente.isEmpty() || (m_locutor && m_locutor->falando());
}
