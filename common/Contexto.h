#pragma once
// What the program takes from its surroundings, as one replaceable piece: the command
// line, the executable's path, the screen size, the clock, the answers to modal
// windows, the showing of a platform box and the audio back end. An empty member
// means the real thing. Tests install their own with one ContextoInstalado, which
// gives everything back when it goes out of scope.
#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class MediaBackend; // platform/MediaBackend.h

namespace Boxes
{

enum class Kind {
    Warning, // platform warning box: warning icon, one OK button
    Plain, // platform message box: no icon, one OK button, application title
    Error, // platform error box: stop icon, application title (error report)
    Mensagem, // the family's message window (dialogs/untMensagem)
    Confirmar, // the family's confirmation window (dialogs/untConfirmar)
    ConfigTerminal, // the panel and terminal numbers dialog (dialogs/untConfigTerminal)
};

struct Event {
    Event(Kind k, QString t = {}, QString x = {}, bool e = false)
        : kind(k)
        , title(std::move(t))
        , text(std::move(x))
        , expandido(e)
    {
    }
    Kind kind;
    QString title;
    QString text;
    bool expandido = false;
    // ConfigTerminal: the numbers the dialog opens with (empty when not set).
    QString painel;
    QString terminal;
    // Confirmar: seconds after which an unanswered question closes as "Cancelar" (0:
    // it waits for an answer).
    int segundosLimite = 0;
};

// The answer to a modal window: its modal result (e.g. 6 yes, 2 cancel). For
// ConfigTerminal, 6 means "typed painel and terminal, then saved"; anything else
// closes it without saving.
struct Answer {
    Answer(int r = 0)
        : result(r)
    {
    } // NOLINT: an int is the usual answer
    Answer(int r, QString p, QString t)
        : result(r)
        , painel(std::move(p))
        , terminal(std::move(t))
    {
    }
    int result = 0;
    QString painel;
    QString terminal;
};

// The answer to use, or nullopt to show the real window.
using Interceptor = std::function<std::optional<Answer>(const Event&)>;

} // namespace Boxes

struct Contexto {
    std::function<QStringList()> argumentos; // real: QCoreApplication::arguments()
    std::function<QString()> caminhoExecutavel; // real: the path as started (Caminhos.h)
    std::function<QSize()> tamanhoTela; // real: the primary screen (gui/Tela.h)
    std::function<QDateTime()> agora; // real: the local clock
    std::function<qint64()> relogioEstavel; // real: a steady clock, in ms
    Boxes::Interceptor respostaCaixa; // answers modal windows; empty: none
    // Shows a platform box (Warning, Plain, Error) for code below the GUI layer; the
    // GUI layer installs it (gui/Boxes.h InstallRealBoxes). Empty: nothing shown.
    std::function<void(const Boxes::Event&)> exibirCaixa;
    // Back end of players created from now on; real: the sound server.
    std::function<std::unique_ptr<MediaBackend>()> backendAudio;
};

// The context in force.
Contexto& ContextoAtual();

// Installs a context for its lifetime (by default a copy of the one in force, to be
// changed through ->) and restores the previous one, all of it, when destroyed.
class ContextoInstalado
{
public:
    ContextoInstalado();
    explicit ContextoInstalado(Contexto novo);
    ~ContextoInstalado();
    ContextoInstalado(const ContextoInstalado&) = delete;
    ContextoInstalado& operator=(const ContextoInstalado&) = delete;

    Contexto* operator->() { return &ContextoAtual(); }
    Contexto& operator*() { return ContextoAtual(); }

private:
    Contexto m_anterior;
};

namespace Boxes
{
// Asks the context's answer, if any.
std::optional<Answer> intercept(const Event& event);
// A platform box from below the GUI layer: answered by the context, else shown
// through Contexto::exibirCaixa.
void Show(Kind kind, const QString& text);
} // namespace Boxes
