#include "dialogs/ZabrelForm.h"

#include "common/Environment.h"
#include "controls/ZabrelButtons.h"
#include "gui/CoberturaTela.h"
#include "gui/Fontes.h"
#include "gui/Tela.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

ZabrelForm::ZabrelForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    SubstituirFonteAusente(QStringLiteral("Tahoma"));
}

void ZabrelForm::CentrarNaTela()
{
    const QSize s = TamanhoTela();
    move((s.width() - width()) / 2, (s.height() - height()) / 2);
}

void ZabrelForm::NomearJanelaDona()
{
    // A Wayland kiosk (cage) maximizes every window that names no parent: the box
    // would cover the whole screen, the calls with it. Named over the window it is asked
    // from, it keeps its size and the compositor centres it. On X11 nothing changes.
    if (parentWidget() || ServidorGraficoAtual() != ServidorGrafico::Wayland)
        return;
    const QWidget* dona = QApplication::activeWindow();
    if (!dona || dona == this || !dona->windowHandle())
        return;
    create();
    windowHandle()->setTransientParent(dona->windowHandle());
}

void ZabrelForm::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        CentrarNaTela();
        NomearJanelaDona();
    }
    QDialog::setVisible(visible);
}

void ZabrelForm::FormKeyDown(int&, Qt::KeyboardModifiers) { }

void ZabrelForm::InstallKeyPreview()
{
    installEventFilter(this);
    const auto children = findChildren<QWidget*>();
    for (QWidget* w : children)
        w->installEventFilter(this);
}

bool ZabrelForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || m_delivering)
        return QDialog::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    // Plain Enter on a focused styled button is the button's before the window's.
    if (ZabrelGlowButton::TakesKeyBeforePreview(watched, ke))
        return false;

    int key = ke->key();
    FormKeyDown(key, ke->modifiers());
    event->accept();
    if (key == 0 || !isVisible())
        return true; // discarded, or the handler ended the window
    if (key == Qt::Key_F4 && (ke->modifiers() & Qt::AltModifier)) {
        close();
        return true;
    }
    // Deliver to the control now (and up its parents) without previewing again, so a
    // key that a control ignores is not shown to FormKeyDown a second time.
    m_delivering = true;
    QCoreApplication::sendEvent(watched, event);
    m_delivering = false;
    event->accept();
    return true;
}

void ZabrelForm::keyPressEvent(QKeyEvent* e)
{
    // No dialog defaults: Esc and Enter do only what FormKeyDown makes of them.
    e->ignore();
}

void ZabrelForm::closeEvent(QCloseEvent* e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    e->accept();
    if (isVisible())
        done(ModalResult::mrCancel);
}
