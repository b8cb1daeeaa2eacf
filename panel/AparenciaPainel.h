#pragma once
// How the panel's controls look beyond the fixed design, when its settings ask for it:
// the design scaled to the screen (Escala) and texts fitted to their boxes (Ajustar).
// With both off it changes nothing: controls are placed by their anchors and texts
// shown as they come.
#include "panel/AjusteTexto.h"
#include "panel/LayoutPainel.h"

#include <QHash>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

class AparenciaPainel
{
public:
    // `conteudo`: the parent of the panel's controls, its labels already in their
    // design fonts; `projeto`: each control's place at the design size, by name.
    AparenciaPainel(QWidget* conteudo, const QHash<QString, QRect>& projeto);

    void setRecursos(bool bEscala, bool bAjustar);
    bool escala() const { return m_bEscala; }
    bool ajustar() const { return m_bAjustar; }
    // The factor of the fonts and pictures in use (1 without Escala).
    double fator() const { return m_fator; }

    // Fonts and arrow pictures for a window of `janela` (changes them only with Escala
    // and a new factor). True when anything changed.
    bool Preparar(QSize janela);
    // Where the named control designed at `projeto` goes in a window area of `area`.
    QRect Posicionar(const QString& nome, const QRect& projeto, QSize area) const;

    // Shows `texto` in `l`: as it comes, or fitted to the label's box (the big number
    // to `senha`). Worked out again only for a new text or a new box.
    void MostrarTexto(QLabel* l, const QString& texto, const LimitesSenha* senha = nullptr);
    // The text last given to MostrarTexto for `l` (what the label shows may differ).
    QString TextoRecebido(const QLabel* l) const;
    // How many fits were worked out (a repeated text costs none).
    int ajustesCalculados() const { return m_iAjustes; }
    // The width of the big number's auto-sized box: its text and the blank a fitted
    // number keeps from its arrow.
    static int LarguraSenha(const QLabel* l);

private:
    struct Ultimo {
        QString texto;
        QSize caixa;
        MargensLaterais margens;
        LimitesSenha senha;
        bool bSenha = false;
        TextoAjustado resultado;
        bool bValido = false;
    };
    void Aplicar(QLabel* l, const TextoAjustado& r);
    // The margins that keep a number of the bottom row a blank from its neighbours.
    MargensLaterais MargensNaFileira(const QLabel* l) const;

    QWidget* m_conteudo;
    QHash<QString, QRect> m_projeto;
    bool m_bEscala = false;
    bool m_bAjustar = false;
    double m_fator = 1.0;
    QHash<const QLabel*, FonteAjustada> m_fontes; // each label's font as designed (and scaled)
    QHash<const QLabel*, Ultimo> m_ultimo;
    QHash<const QLabel*, QString> m_recebido;
    QImage m_setaG;
    QImage m_setaP;
    int m_iAjustes = 0;
};
