/*
 * Scales the panel's labels and arrows to the window and fits each text to its label. The
 * constructor records the design's fonts, margins and arrow pictures; Preparar replaces the
 * recorded fonts when the factor changes, and MostrarTexto starts each fit from them. Fits are
 * cached per label in m_ultimo, so a text repeated under the same conditions is not measured
 * again. Preparar should run before Posicionar and MostrarTexto, which depend on the factor and
 * fonts it leaves.
 */
#include "panel/AparenciaPainel.h"

#include "controls/ZabrelOfficeImage.h"
#include "panel/EscalaPainel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

namespace
{

// The row of previous calls, left to right.
const QStringList& NomesDaFileira()
{
    static const QStringList nomes = { QStringLiteral("lblSenha2"), QStringLiteral("lblSenha3"),
        QStringLiteral("lblSenha4"), QStringLiteral("lblSenha5") };
    return nomes;
}

bool MesmosLimites(const LimitesSenha& a, const LimitesSenha& b)
{
    return a.larguraJanela == b.larguraJanela && a.alturaArea == b.alturaArea
        && a.larguraSeta == b.larguraSeta && a.topoCaixa == b.topoCaixa
        && a.alturaCaixa == b.alturaCaixa && a.obstaculo == b.obstaculo;
}

} // namespace

AparenciaPainel::AparenciaPainel(QWidget* conteudo, const QHash<QString, QRect>& projeto)
    : m_conteudo(conteudo)
    , m_projeto(projeto)
{
    // Must happen before any text is fitted, as fitting changes the label's font and margins and
    // the design's values could no longer be read from it.
    for (QLabel* l : conteudo->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        m_fontes.insert(l, { l->font(), l->contentsMargins().top() });
    // The original pictures are kept so that each new factor scales from them; scaling an already
    // scaled picture would blur it further.
    if (auto* s = conteudo->findChild<ZabrelOfficeImage*>(QStringLiteral("imgSetaG")))
        m_setaG = s->Picture();
    if (auto* s = conteudo->findChild<ZabrelOfficeImage*>(QStringLiteral("imgSetaP")))
        m_setaP = s->Picture();
}

void AparenciaPainel::setRecursos(bool bEscala, bool bAjustar)
{
    m_bEscala = bEscala;
    m_bAjustar = bAjustar;
}

bool AparenciaPainel::Preparar(QSize janela)
{
    const double fator = m_bEscala && !janela.isEmpty() ? FatorEscala(janela) : 1.0;
    // True is returned only when the factor changed, and only then have the fonts and arrows been
    // redone.
    if (fator == m_fator)
        return false;
    m_fator = fator;
    for (QLabel* l : m_conteudo->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const FonteRotulo f = FonteDoRotulo(l->objectName());
        if (f.face.isEmpty())
            continue;
        // The height comes from the design's rectangle, not the label's current one, so roundings
        // do not add up over successive resizes.
        const int altura = EscalarRetangulo(m_projeto.value(l->objectName()), fator).height();
        const FonteAjustada a = MontarFonteNaCaixa(EscalarFonte(f, fator), altura);
        m_fontes.insert(l, a);
        l->setFont(a.fonte);
        l->setContentsMargins(0, a.margemTopo, 0, 0);
    }
    // The cached fits were worked out from the old fonts, and their keys do not include the font,
    // so they must go.
    m_ultimo.clear();
    // The arrows drawn at the factor: the big one at its own size scaled, centred in
    // its box; the small one filling its box. Smoothed once, here, not at each paint.
    auto escalar = [fator](const QImage& img, ZabrelOfficeImage* alvo, QSize tamanho) {
        if (!alvo || img.isNull())
            return;
        alvo->setPicture(fator == 1.0
                ? img
                : img.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    };
    escalar(m_setaG, m_conteudo->findChild<ZabrelOfficeImage*>(QStringLiteral("imgSetaG")),
        QSize(Escalar(m_setaG.width(), fator), Escalar(m_setaG.height(), fator)));
    escalar(m_setaP, m_conteudo->findChild<ZabrelOfficeImage*>(QStringLiteral("imgSetaP")),
        EscalarRetangulo(m_projeto.value(QStringLiteral("imgSetaP")), fator).size());
    return true;
}

QRect AparenciaPainel::Posicionar(const QString& nome, const QRect& projeto, QSize area) const
{
    if (m_bEscala)
        return PosicionarEscalado(projeto, AncorasDoControle(nome), area, m_fator);
    return PosicionarAncorado(projeto, AncorasDoControle(nome), area);
}

void AparenciaPainel::MostrarTexto(QLabel* l, const QString& texto, const LimitesSenha* senha)
{
    // Stored before any fitting, so TextoRecebido gives the text as it came, even where the label
    // shows it split or with its breaks replaced.
    m_recebido.insert(l, texto);
    // An empty text has nothing to fit, but the label still goes back to its design font and
    // margin, undoing what the last fit left.
    if (!m_bAjustar || texto.isEmpty()) {
        const auto f = m_fontes.constFind(l);
        if (m_bAjustar && f != m_fontes.constEnd())
            Aplicar(l, { texto, f->fonte, f->margemTopo, 1 });
        else
            l->setText(texto);
        return;
    }
    const auto f = m_fontes.constFind(l);
    if (f == m_fontes.constEnd()) {
        l->setText(texto);
        return;
    }
    Ultimo& u = m_ultimo[l];
    // The row's margins depend on the neighbours' boxes too, so they are worked out each time and
    // compared with the cached ones: moving a neighbour can force a new fit.
    const MargensLaterais margens = senha ? MargensLaterais {} : MargensNaFileira(l);
    // The big number's box follows its text: its limits say where it may go.
    const bool mesmo = u.bValido && u.texto == texto && u.bSenha == (senha != nullptr)
        && (senha ? MesmosLimites(u.senha, *senha)
                  : u.caixa == l->size() && u.margens.esquerda == margens.esquerda
                    && u.margens.direita == margens.direita);
    if (!mesmo) {
        u.texto = texto;
        u.caixa = l->size();
        u.margens = margens;
        u.bSenha = senha != nullptr;
        if (senha)
            u.senha = *senha;
        // Only lblInfAdicional may be split into two lines; the other labels just shrink.
        u.resultado = senha ? AjustarSenhaGrande(texto, *f, *senha)
                            : AjustarNaCaixa(texto, *f, l->size(),
                                l->objectName() == QLatin1String("lblInfAdicional"), margens);
        u.bValido = true;
        ++m_iAjustes;
    }
    Aplicar(l, u.resultado);
}

QString AparenciaPainel::TextoRecebido(const QLabel* l) const
{
    return m_recebido.value(l);
}

void AparenciaPainel::Aplicar(QLabel* l, const TextoAjustado& r)
{
    // Font and margins are set only when they differ, sparing the label needless layout work.
    if (l->font() != r.fonte)
        l->setFont(r.fonte);
    if (l->contentsMargins() != QMargins(r.margemEsquerda, r.margemTopo, 0, 0))
        l->setContentsMargins(r.margemEsquerda, r.margemTopo, 0, 0);
    l->setText(r.texto);
}

MargensLaterais AparenciaPainel::MargensNaFileira(const QLabel* l) const
{
    const int indice = int(NomesDaFileira().indexOf(l->objectName()));
    if (indice < 0)
        return {};
    // The blank of the row's design font (scaled with the design): a number kept
    // apart at that size, and smaller only when it does not fit so.
    QList<QRect> caixas;
    int branco = 0;
    for (const QString& nome : NomesDaFileira()) {
        const auto* s = m_conteudo->findChild<const QLabel*>(nome, Qt::FindDirectChildrenOnly);
        // A missing label still adds an empty rectangle, so positions in caixas match those in
        // NomesDaFileira and indice picks the right margins.
        caixas.append(s ? s->geometry() : QRect());
        if (const auto f = s ? m_fontes.constFind(s) : m_fontes.constEnd();
            f != m_fontes.constEnd())
            branco = std::max(branco, QFontMetrics(f->fonte).horizontalAdvance(QLatin1Char(' ')));
    }
    // With a blank of 10 and a gap of 4 between two boxes, each side gets (10 - 4 + 1) / 2 = 3,
    // and 3 + 4 + 3 keeps the inks 10 apart.
    return MargensDaFileira(caixas, branco).value(indice);
}

int AparenciaPainel::LarguraSenha(const QLabel* l)
{
    // Reads the font, text and left margin the label has now, so call it after MostrarTexto;
    // without the margin the shifted number would be cut at the right.
    return LarguraAutoAjuste(l->font(), l->text()) + l->contentsMargins().left();
}
