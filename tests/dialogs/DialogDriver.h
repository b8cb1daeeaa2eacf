#pragma once
// Drives a modal window from inside its own modal loop: once the window is up and
// active, runs
// the steps; a window that the steps leave open is ended with -1 so the test cannot hang.
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

// The live top-level window of type T, or null: each dialog function creates its
// window and destroys it before returning.
template <class T> T* janelaViva()
{
    T* achada = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<T*>(w))
            achada = t;
    return achada;
}

namespace DialogDriver
{

inline QDialog* waitForModal(int timeoutMs = 5000)
{
    QDialog* d = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // active, so that its first control has taken the focus
            return d && d->isVisible() && QApplication::activeWindow() == d;
        },
        timeoutMs);
    return (d && d->isVisible() && QApplication::activeWindow() == d) ? d : nullptr;
}

// Where a key typed now would go: the focused control of the window, else the window.
inline QWidget* keyTarget(QWidget* window)
{
    QWidget* f = QApplication::focusWidget();
    return (f && f->window() == window) ? f : window;
}

// Types a key given as text ("Return", "Shift+Return", "Alt+F4", "Space", "5").
inline void type(QWidget* window, const QString& key)
{
    const QKeyCombination kc = QKeySequence::fromString(key)[0];
    QTest::keyClick(keyTarget(window), kc.key(), kc.keyboardModifiers());
}

inline void whenModal(std::function<void(QDialog*)> steps)
{
    QTimer::singleShot(0, [steps] {
        QDialog* d = waitForModal();
        if (!d)
            return;
        QPointer<QDialog> guard(d);
        steps(d);
        if (guard && guard->isVisible())
            guard->done(-1);
    });
}

} // namespace DialogDriver
