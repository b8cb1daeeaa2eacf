/*
 * Answers the paint events of watched labels with a stored picture instead of letting the label
 * draw itself. On a paint the filter builds a key from the label's current look and compares it
 * with the one kept beside its picture; a difference draws the text anew, and either way the
 * picture is then copied to the label.
 */
#include "panel/CacheTextoRotulo.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

CacheTextoRotulo::CacheTextoRotulo(QObject* parent)
    : QObject(parent)
{
}

void CacheTextoRotulo::Observar(QLabel* l)
{
    l->installEventFilter(this);
    // Entries are keyed by address: without this, a later label at the same address would find the
    // old one's entry.
    connect(l, &QObject::destroyed, this, [this, l] { m_cache.remove(l); });
}

QString CacheTextoRotulo::Chave(const QLabel* l) const
{
    const QPalette& p = l->palette();
    const QMargins m = l->contentsMargins();
    return QStringLiteral("%1|%2|%3x%4|%5,%6,%7,%8|%9|%10|%11|%12")
        .arg(l->text(), l->font().toString())
        .arg(l->width())
        .arg(l->height())
        .arg(m.left())
        .arg(m.top())
        .arg(m.right())
        .arg(m.bottom())
        .arg(int(l->alignment()))
        .arg(p.color(QPalette::WindowText).rgba())
        .arg(p.color(QPalette::Window).rgba())
        .arg(l->devicePixelRatioF());
}

bool CacheTextoRotulo::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() != QEvent::Paint)
        return QObject::eventFilter(alvo, evento);
    auto* l = static_cast<QLabel*>(alvo);
    Entrada& e = m_cache[l];
    const QString chave = Chave(l);
    if (e.chave != chave || e.imagem.isNull()) {
        const qreal dpr = l->devicePixelRatioF();
        // Sized in device pixels: a 400 x 200 label at ratio 2 gets an 800 x 400 picture, still
        // painted in label coordinates.
        QPixmap imagem(l->size() * dpr);
        imagem.setDevicePixelRatio(dpr);
        imagem.fill(Qt::transparent);
        // The text drawn as the label draws a plain one-line or multi-line text.
        QPainter p(&imagem);
        p.setFont(l->font());
        int alinhamento = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
        if (l->wordWrap())
            alinhamento |= Qt::TextWordWrap;
        const int margem = l->margin();
        l->style()->drawItemText(&p, l->contentsRect().adjusted(margem, margem, -margem, -margem),
            alinhamento, l->palette(), l->isEnabled(), l->text(), l->foregroundRole());
        e.imagem = imagem;
        e.chave = chave;
        ++m_iDesenhos;
    }
    QPainter p(l);
    p.drawPixmap(0, 0, e.imagem);
    // The event ends here: passed on, the label would draw its text again over the picture.
    return true;
}
