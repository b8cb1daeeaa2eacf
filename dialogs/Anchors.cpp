#include "dialogs/Anchors.h"

#include <QEvent>
#include <QPointer>
#include <vector>

namespace
{

struct Entry {
    QPointer<QWidget> w;
    Qt::Edges edges;
    int left, top, right, bottom;
};

// Lives as a child of the parent it watches, so it goes with it.
class AnchorKeeper : public QObject
{
public:
    explicit AnchorKeeper(QWidget* parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("__anchors"));
        parent->installEventFilter(this);
    }

    std::vector<Entry> entries;

    void apply()
    {
        auto* p = static_cast<QWidget*>(parent());
        const int pw = p->width();
        const int ph = p->height();
        for (const Entry& e : entries) {
            if (!e.w)
                continue;
            // a side that is not stretched keeps the control's present size, so a label
            // that sized itself to its text is not put back to its laid-out size
            int x = e.w->x(), w = e.w->width(), y = e.w->y(), h = e.w->height();
            if ((e.edges & Qt::LeftEdge) && (e.edges & Qt::RightEdge)) {
                x = e.left;
                w = pw - e.left - e.right;
            } else if (e.edges & Qt::RightEdge) {
                x = pw - e.right - w;
            }
            if ((e.edges & Qt::TopEdge) && (e.edges & Qt::BottomEdge)) {
                y = e.top;
                h = ph - e.top - e.bottom;
            } else if (e.edges & Qt::BottomEdge) {
                y = ph - e.bottom - h;
            }
            e.w->setGeometry(x, y, qMax(0, w), qMax(0, h));
        }
    }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (o == parent() && ev->type() == QEvent::Resize)
            apply();
        return false;
    }
};

AnchorKeeper* keeperOf(QWidget* parent, bool create)
{
    for (QObject* c : parent->children())
        if (auto* k = dynamic_cast<AnchorKeeper*>(c))
            return k;
    return create ? new AnchorKeeper(parent) : nullptr;
}

} // namespace

namespace Anchors
{

void Set(QWidget* control, Qt::Edges edges)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    const QRect g = control->geometry();
    keeperOf(parent, true)
        ->entries.push_back({ control, edges, g.x(), g.y(), parent->width() - g.right() - 1,
            parent->height() - g.bottom() - 1 });
}

void Apply(QWidget* parent)
{
    AnchorKeeper* k = keeperOf(parent, false);
    if (!k)
        return;
    k->apply();
    // a hidden window gets its resize events only when shown; lay out the levels below now
    for (const Entry& e : k->entries)
        if (e.w)
            Apply(e.w);
}

} // namespace Anchors
