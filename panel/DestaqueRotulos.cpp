/*
 * Makes two labels blink by swapping their palettes and painting a block under their text.
 * Destacar notes the start, and Atualizar, run at once and then by the timer, asks DecidirDestaque
 * for the look of the moment and stops the timer when the time is up. The flag m_invertida ties
 * the palettes to the event filter, which paints only while it is set.
 */
#include "panel/DestaqueRotulos.h"

#include "panel/Destaque.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace
{
// How often the highlight looks at the clock: well inside one blink phase.
constexpr int kIntervaloPiscaMs = 100;
} // namespace

DestaqueRotulos::DestaqueRotulos(QLabel* numero, QLabel* nome, Relogio relogio, QObject* parent)
    : QObject(parent)
    , m_numero(numero)
    , m_nome(nome)
    , m_relogio(std::move(relogio))
{
    m_pisca = new QTimer(this);
    m_pisca->setInterval(kIntervaloPiscaMs);
    connect(m_pisca, &QTimer::timeout, this, &DestaqueRotulos::Atualizar);
    // Both labels must exist here and outlive any highlight; they are used without a check and not
    // owned.
    m_numero->installEventFilter(this);
    m_nome->installEventFilter(this);
}

void DestaqueRotulos::Destacar(int iSegundos)
{
    m_inicio = m_relogio();
    m_iSegundos = iSegundos;
    // Applied at once, without waiting for a tick; zero seconds ends a running highlight here.
    Atualizar();
}

void DestaqueRotulos::FiltrarPorUltimo()
{
    for (QLabel* l : { m_numero, m_nome }) {
        l->removeEventFilter(this);
        l->installEventFilter(this);
    }
}

bool DestaqueRotulos::eventFilter(QObject* alvo, QEvent* evento)
{
    // The block goes under the text: painted before the label draws it.
    if (m_invertida && evento->type() == QEvent::Paint && (alvo == m_numero || alvo == m_nome)) {
        auto* l = static_cast<QLabel*>(alvo);
        QPainter p(l);
        p.fillRect(BlocoDoTexto(l->font(), l->text(), l->contentsRect(), l->alignment()),
            l->palette().color(QPalette::Window));
    }
    // The base class returns false, so the label still draws its text over the block.
    return QObject::eventFilter(alvo, evento);
}

void DestaqueRotulos::Atualizar()
{
    const PlanoDestaque p = DecidirDestaque(m_inicio, m_relogio(), m_iSegundos);
    AplicarAparencia(p.bAtivo && p.aparencia == Aparencia::Invertida);
    if (p.bAtivo && !m_pisca->isActive())
        m_pisca->start();
    else if (!p.bAtivo)
        m_pisca->stop();
}

void DestaqueRotulos::AplicarAparencia(bool invertida)
{
    // Also protects the saved palettes: inverting twice would store the inverted colours as the
    // normal ones.
    if (invertida == m_invertida)
        return;
    if (invertida) {
        // The text's own colour becomes a solid block, the text a contrasting colour.
        m_paletaNumero = m_numero->palette();
        m_paletaNome = m_nome->palette();
        for (QLabel* l : { m_numero, m_nome }) {
            QPalette p = l->palette();
            const QColor cor = p.color(QPalette::WindowText);
            // The filter reads the block's colour back from this Window role.
            p.setColor(QPalette::Window, cor);
            p.setColor(QPalette::WindowText, CorContraste(cor));
            l->setPalette(p);
        }
    } else {
        // The whole palette goes back, so a change made to it while inverted is lost.
        m_numero->setPalette(m_paletaNumero);
        m_nome->setPalette(m_paletaNome);
    }
    m_invertida = invertida;
    m_numero->update();
    m_nome->update();
}
