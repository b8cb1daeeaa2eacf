/*
 * Holds a line edit to a length limit by measuring the room left before typed or pasted characters
 * go in. Selected text counts as free room, because an insertion replaces it. A typed character
 * goes to OnKeyPress first, and what the handler leaves of it is then held against the limit.
 */
#include "dialogs/EditNumero.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

EditNumero::EditNumero(QWidget* parent)
    : QLineEdit(parent)
{
    setAcceptDrops(false); // a drop would get past the limit
}

void EditNumero::InserirLimitado(const QString& s)
{
    // With a limit of 2, text "12" and the "2" selected, room is 2 - (2 - 1) = 1, so "345" inserts
    // "3". Room is negative when code has set a longer text, and left() would then return the
    // whole string, hence the test below.
    const int room = m_limite - (text().size() - selectedText().size());
    if (room > 0)
        insert(s.left(room));
}

void EditNumero::ColarLimitado()
{
    InserirLimitado(QGuiApplication::clipboard()->text());
}

void EditNumero::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    const int k = e->key();
    // Backspace and Enter carry a control character as text, so they count as typed and OnKeyPress
    // sees them.
    const bool typed = !t.isEmpty() && k != Qt::Key_Tab && k != Qt::Key_Backtab
        && k != Qt::Key_Delete && t.at(0) != QChar(0x7F);
    if (typed) {
        QChar c = t.at(0);
        if (OnKeyPress)
            OnKeyPress(c);
        if (c.isNull()) {
            e->accept();
            return;
        }
        // Control characters are let through even when the box is full, or backspace could not
        // shorten it.
        if (c >= QLatin1Char(' ') && text().size() - selectedText().size() >= m_limite) {
            e->accept();
            return;
        }
        if (c != t.at(0)) {
            insert(QString(c)); // the handler replaced the character
            e->accept();
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        ColarLimitado();
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void EditNumero::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (e->reason() != Qt::MouseFocusReason && e->reason() != Qt::PopupFocusReason)
        selectAll();
}

void EditNumero::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    // the standard menu's paste action, found by its (translated) text
    const QString paste = QLineEdit::tr("&Paste");
    const auto actions = menu->actions();
    for (QAction* a : actions) {
        if (a->objectName() == QLatin1String("edit-paste") || a->text().startsWith(paste)) {
            // The standard paste is disconnected first, or it would run beside the limited one.
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, this, &EditNumero::ColarLimitado);
        }
    }
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void EditNumero::mouseReleaseEvent(QMouseEvent* e)
{
    // middle-button paste of the selection, where the platform has one
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        InserirLimitado(QGuiApplication::clipboard()->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}
