/*
 * Turns each message into an Event, offers it to intercept first, and opens a modal QMessageBox
 * through ShowReal only when intercept returns false.
 */
#include "gui/Boxes.h"

#include "common/Environment.h"
#include "common/untFuncoes.h"

#include <QMessageBox>

namespace Boxes
{

namespace
{
void showBox(Kind kind, const QString& text)
{
    const Event event { kind, Env::applicationTitle(), text };
    if (intercept(event))
        return;
    ShowReal(event);
}
} // namespace

void ShowReal(const Event& event)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    if (event.kind == Kind::Warning)
        icon = QMessageBox::Warning;
    else if (event.kind == Kind::Error)
        icon = QMessageBox::Critical;
    // the platform box draws a lone CR as a blank: every line break becomes LF
    QMessageBox box(icon, event.title, QuebrasDeLinha(event.text), QMessageBox::Ok);
    box.exec();
}

void InstallRealBoxes()
{
    // Code that calls exibirCaixa goes straight to ShowReal, without passing through intercept
    // here.
    ContextoAtual().exibirCaixa = &ShowReal;
}

void Warning(const QString& text)
{
    showBox(Kind::Warning, text);
}

void Plain(const QString& text)
{
    showBox(Kind::Plain, text);
}

void Error(const QString& message)
{
    // The full stop is added before the event is built, so intercept receives it too.
    showBox(Kind::Error, AddFullStop(message));
}

} // namespace Boxes
