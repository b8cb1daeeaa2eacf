/*
 * Keeps the one context of the process, which a scope object saves, replaces and restores whole. A
 * box asks it for an answer first and is shown when there is none.
 */
#include "common/Contexto.h"

#include "common/Environment.h"

Contexto& ContextoAtual()
{
    // Built on the first call, so other static objects may use it.
    static Contexto atual;
    return atual;
}

ContextoInstalado::ContextoInstalado()
    : m_anterior(ContextoAtual())
{
}

ContextoInstalado::ContextoInstalado(Contexto novo)
    : m_anterior(ContextoAtual())
{
    ContextoAtual() = std::move(novo);
}

ContextoInstalado::~ContextoInstalado()
{
    // Nested installs must end in reverse order.
    ContextoAtual() = std::move(m_anterior);
}

namespace Boxes
{

std::optional<Answer> intercept(const Event& event)
{
    // a copy, so an answer may replace itself while it runs
    const Interceptor current = ContextoAtual().respostaCaixa;
    if (!current)
        return std::nullopt;
    return current(event);
}

void Show(Kind kind, const QString& text)
{
    const Event event { kind, Env::applicationTitle(), text };
    if (intercept(event))
        return;
    const auto exibir = ContextoAtual().exibirCaixa;
    if (exibir)
        exibir(event);
}

} // namespace Boxes
