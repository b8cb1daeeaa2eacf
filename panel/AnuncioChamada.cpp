#include "panel/AnuncioChamada.h"

#include "panel/Destaque.h"
#include "platform/Locutor.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace
{
// How often the highlight looks at the clock: well inside one blink phase.
constexpr int kIntervaloPiscaMs = 100;
} // namespace

AnuncioChamada::AnuncioChamada(QLabel* numero, QLabel* nome, Relogio relogio, QObject* parent)
    : QObject(parent)
    , m_numero(numero)
    , m_nome(nome)
    , m_relogio(std::move(relogio))
{
    m_pisca = new QTimer(this);
    m_pisca->setInterval(kIntervaloPiscaMs);
    connect(m_pisca, &QTimer::timeout, this, &AnuncioChamada::AtualizarDestaque);
    m_numero->installEventFilter(this);
    m_nome->installEventFilter(this);
}

bool AnuncioChamada::eventFilter(QObject* alvo, QEvent* evento)
{
    // The block goes under the text: painted before the label draws it.
    if (m_invertida && evento->type() == QEvent::Paint && (alvo == m_numero || alvo == m_nome)) {
        auto* l = static_cast<QLabel*>(alvo);
        QPainter p(l);
        p.fillRect(BlocoDoTexto(l->font(), l->text(), l->contentsRect(), l->alignment()),
            l->palette().color(QPalette::Window));
    }
    return QObject::eventFilter(alvo, evento);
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
    const bool novaPeloSeq = ChamadaNova(m_novidade, existe, seq);
    const bool nova = novaDecidida.value_or(novaPeloSeq) && existe;
    if (!nova)
        return;
    if (aoExibir)
        aoExibir();

    if (m_recursos.bDestaque) {
        m_inicioDestaque = m_relogio();
        AtualizarDestaque();
    }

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
    m_falaPendente.clear();
}

void AnuncioChamada::FiltrarPorUltimo()
{
    for (QLabel* l : { m_numero, m_nome }) {
        l->removeEventFilter(this);
        l->installEventFilter(this);
    }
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

bool AnuncioChamada::emDestaque() const
{
    return m_pisca->isActive();
}

void AnuncioChamada::AtualizarDestaque()
{
    const PlanoDestaque p
        = DecidirDestaque(m_inicioDestaque, m_relogio(), m_recursos.iDestaqueSegundos);
    AplicarAparencia(p.bAtivo && p.aparencia == Aparencia::Invertida);
    if (p.bAtivo && !m_pisca->isActive())
        m_pisca->start();
    else if (!p.bAtivo)
        m_pisca->stop();
}

void AnuncioChamada::AplicarAparencia(bool invertida)
{
    if (invertida == m_invertida)
        return;
    if (invertida) {
        // The text's own colour becomes a solid block, the text a contrasting colour.
        m_paletaNumero = m_numero->palette();
        m_paletaNome = m_nome->palette();
        for (QLabel* l : { m_numero, m_nome }) {
            QPalette p = l->palette();
            const QColor cor = p.color(QPalette::WindowText);
            p.setColor(QPalette::Window, cor);
            p.setColor(QPalette::WindowText, CorContraste(cor));
            l->setPalette(p);
        }
    } else {
        m_numero->setPalette(m_paletaNumero);
        m_nome->setPalette(m_paletaNome);
    }
    m_invertida = invertida;
    m_numero->update();
    m_nome->update();
}
