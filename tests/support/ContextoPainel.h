#pragma once
// The context a panel window test runs in: the screen size it says, and a box that
// no case expects warned of (so the log names it) and answered with `resposta`.
#include "common/Contexto.h"

#include <QSize>

inline void PrepararContextoPainel(QSize tela, Boxes::Answer resposta)
{
    ContextoAtual().tamanhoTela = [tela] { return tela; };
    ContextoAtual().respostaCaixa
        = [resposta](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        qWarning("unexpected box: %s", qPrintable(e.text));
        return resposta;
    };
}
