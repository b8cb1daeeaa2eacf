#pragma once
// What the panel's screen holds, as the view itself tells it: the health report shows
// this, not what the poll or the controller meant to put there. Never a name.
#include <QString>
#include <QtGlobal>
#include <optional>

struct InformeTela {
    // SEN_SEQ of the call shown big, and its number as the label shows it; empty while
    // the big slot shows none.
    std::optional<qint64> seqExibida;
    QString numeroExibido;
    // The newest SEN_SEQ the last poll read; empty while it read none.
    std::optional<qint64> seqLida;
    // How long the call shown may stay behind the newest read (the view's own rules:
    // the turns of a rush take time) before it counts as stale.
    qint64 msPrazoAtraso = 0;
    bool faixaVisivel = false; // the status strip is up
    int largura = 0; // the window, in pixels
    int altura = 0;
    double escala = 1.0; // the layout's scale factor (1 without Escala)
    // The screen [Recursos] Tela= names has gone: the window waits where it was, off
    // any screen, until it is back.
    bool telaAusente = false;
    // The window as the platform has it: shown by the panel (visivel), drawn on an
    // output (exposta: a compositor may keep a shown window unexposed, hence black), and
    // the name of the output it is on (empty while it is on none).
    bool visivel = false;
    bool exposta = false;
    QString saida;
};

// Implemented by the panel's view: what its labels show now and what it was last given
// to read. Asked on the GUI thread only.
class FonteInformeTela
{
public:
    virtual ~FonteInformeTela() = default;
    virtual InformeTela InformeAtual() const = 0;
};
