#include "common/Boxes.h"

#include "common/Environment.h"
#include "common/untFuncoes.h"

#include <QMessageBox>

namespace Boxes {

namespace {
Interceptor& interceptorSlot()
{
    static Interceptor slot;
    return slot;
}

void showBox(Kind kind, QMessageBox::Icon icon, const QString& text)
{
    const QString title = Env::applicationTitle();
    if (intercept(Event{kind, title, text, false}))
        return;
    // the platform box draws a lone CR as a blank: every line break becomes LF
    QMessageBox box(icon, title, QuebrasDeLinha(text), QMessageBox::Ok);
    box.exec();
}
} // namespace

void setInterceptor(Interceptor interceptor)
{
    interceptorSlot() = std::move(interceptor);
}

void clearInterceptor()
{
    interceptorSlot() = nullptr;
}

std::optional<int> intercept(const Event& event)
{
    // a copy, so an interceptor may replace itself while it runs
    const Interceptor current = interceptorSlot();
    if (!current)
        return std::nullopt;
    return current(event);
}

void Warning(const QString& text)
{
    showBox(Kind::Warning, QMessageBox::Warning, text);
}

void Plain(const QString& text)
{
    showBox(Kind::Plain, QMessageBox::NoIcon, text);
}

void Error(const QString& message)
{
    showBox(Kind::Error, QMessageBox::Critical, AddFullStop(message));
}

} // namespace Boxes
