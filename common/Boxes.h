#pragma once
// The one wrapper through which every modal box of the program goes, so that tests
// can answer boxes without a user. Without an interceptor the real windows are shown.
#include <QString>
#include <functional>
#include <optional>

namespace Boxes {

enum class Kind {
    Warning,     // platform warning box: warning icon, one OK button
    Plain,       // platform message box: no icon, one OK button, application title
    Error,       // platform error box: stop icon, application title (error report)
    Mensagem,    // the family's message window (dialogs/untMensagem)
    Confirmar,   // the family's confirmation window (dialogs/untConfirmar)
};

struct Event {
    Kind kind;
    QString title;
    QString text;
    bool expandido = false;
};

// Returns the modal result to use (e.g. 6 yes, 2 cancel), or nullopt to show the
// real window. Tests install one; the program never does.
using Interceptor = std::function<std::optional<int>(const Event&)>;
void setInterceptor(Interceptor interceptor);
void clearInterceptor();
// Asks the interceptor, if any.
std::optional<int> intercept(const Event& event);

// The platform boxes.
void Warning(const QString& text);
void Plain(const QString& text);
// Error box: stop icon, application title, text with AddFullStop applied.
void Error(const QString& message);

} // namespace Boxes
