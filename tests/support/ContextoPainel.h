#pragma once
// The context a panel window test runs in: the screen size it says, and a box that
// no case expects warned of (so the log names it) and answered with `resposta`.
#include "common/Contexto.h"
#include "panel/CicloConsulta.h"
#include "panel/Painel.h"

#include <QLabel>
#include <QSize>
#include <QStringList>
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

// The five slots' texts, the big number first.
inline QStringList Textos(const TfrmPainelSenha& w)
{
    return { w.lblSenha1()->text(), w.lblSenha2()->text(), w.lblSenha3()->text(),
        w.lblSenha4()->text(), w.lblSenha5()->text() };
}

// One poll by hand, its timer left off (the tick switches it on again).
inline void UmaConsulta(Painel& p)
{
    p.controle.ciclo()->Tique();
    p.controle.ciclo()->timer()->stop();
}
