#pragma once
// The context a panel window test runs in: the screen size it says, and a box that
// no case expects warned of (so the log names it) and answered with `resposta`.
#include "common/Contexto.h"
#include "panel/CicloConsulta.h"
#include "panel/Painel.h"

#include <QSize>
#include <QTimer>

inline void PrepararContextoPainel(QSize tela, Boxes::Answer resposta)
{
    ContextoAtual().tamanhoTela = [tela] { return tela; };
    ContextoAtual().respostaCaixa
        = [resposta](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        qWarning("unexpected box: %s", qPrintable(e.text));
        return resposta;
    };
}

// One poll by hand, its timer left off (the tick switches it on again).
inline void UmaConsulta(Painel& p)
{
    p.controle.ciclo()->Tique();
    p.controle.ciclo()->timer()->stop();
}
