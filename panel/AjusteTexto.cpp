#include "panel/AjusteTexto.h"

#include "panel/DecisaoConsulta.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <functional>

namespace
{

// The smallest font tried: below it nothing reads from across the room anyway.
constexpr int kMenorFonte = 6;

struct Metricas {
    int ascent = 0;
    int topo = 0; // highest row of any text, from the baseline (negative)
    int base = 0; // one past the lowest row, from the baseline
    int entreLinhas = 0; // baseline to baseline in a two-line label
};

Metricas Medir(const QFont& fonte)
{
    const QFontMetrics fm(fonte);
    const FaixaTexto faixa = FaixaDoTexto(fonte);
    Metricas m;
    m.ascent = fm.ascent();
    m.topo = faixa.topo;
    m.base = faixa.base;
    const QRect grande(0, 0, 1 << 20, 1 << 20);
    m.entreLinhas
        = fm.boundingRect(grande, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("X\nX")).height()
        - fm.boundingRect(grande, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("X")).height();
    return m;
}

QFont ComPixels(const QFont& fonte, int px)
{
    QFont f = fonte;
    f.setPixelSize(px);
    return f;
}

// The largest size from `maior` down to kMenorFonte for which `cabe` holds (sizes
// only ever fit better as they shrink); kMenorFonte when none does.
int MaiorQueCabe(int maior, const std::function<bool(int)>& cabe)
{
    if (maior <= kMenorFonte || cabe(maior))
        return maior;
    int lo = kMenorFonte, hi = maior;
    while (hi - lo > 1) {
        const int meio = (lo + hi) / 2;
        (cabe(meio) ? lo : hi) = meio;
    }
    return lo;
}

// The first row below the box's top where a block of `linhas` lines keeps its centre
// where the design's line has its own.
int MargemCentrada(const Metricas& projeto, int margemProjeto, const Metricas& m, int linhas)
{
    const double centro = margemProjeto + projeto.ascent + (projeto.topo + projeto.base) / 2.0;
    const double bloco = m.topo + m.base + (linhas - 1) * m.entreLinhas;
    return int(std::lround(centro - m.ascent - bloco / 2.0));
}

// Whether every line, centred in a box `largura` wide, keeps its ink the margins away
// from the box's edges.
bool CabeNaLargura(
    const QFont& fonte, const QStringList& linhas, int largura, const MargensLaterais& margens)
{
    const QFontMetrics fm(fonte);
    for (const QString& l : linhas) {
        const QRect t = fm.tightBoundingRect(l);
        if (t.isEmpty())
            continue;
        const double caneta = (largura - fm.horizontalAdvance(l)) / 2.0;
        if (caneta + t.left() < margens.esquerda
            || caneta + t.left() + t.width() > largura - margens.direita)
            return false;
    }
    return true;
}

// The split at a blank that gives the narrower of the two lines the most room.
QStringList DividirEmDuas(const QFont& fonte, const QString& texto)
{
    const QFontMetrics fm(fonte);
    const QString t = texto.trimmed();
    int melhor = -1;
    int menorLargura = 0;
    for (int i = 1; i + 1 < t.size(); ++i) {
        if (t[i] != QLatin1Char(' ') || t[i - 1] == QLatin1Char(' '))
            continue;
        const int largura = std::max(
            fm.horizontalAdvance(t.left(i)), fm.horizontalAdvance(t.mid(i + 1).trimmed()));
        if (melhor < 0 || largura < menorLargura) {
            melhor = i;
            menorLargura = largura;
        }
    }
    if (melhor < 0)
        return {};
    return { t.left(melhor).trimmed(), t.mid(melhor + 1).trimmed() };
}

} // namespace

QString TextoEmUmaLinha(const QString& texto)
{
    static const QRegularExpression quebras(QStringLiteral("[\\r\\n\\t\\x{2028}\\x{2029}]+"));
    QString t = texto;
    return t.replace(quebras, QStringLiteral(" "));
}

QList<MargensLaterais> MargensDaFileira(const QList<QRect>& caixas, int branco)
{
    QList<MargensLaterais> margens(caixas.size());
    QList<int> ordem;
    for (int i = 0; i < caixas.size(); ++i)
        ordem.append(i);
    std::sort(ordem.begin(), ordem.end(),
        [&](int a, int b) { return caixas[a].left() < caixas[b].left(); });
    for (int k = 0; k + 1 < ordem.size(); ++k) {
        const QRect& a = caixas[ordem[k]];
        const QRect& b = caixas[ordem[k + 1]];
        const int vao = b.left() - (a.right() + 1);
        // Half of what the gap lacks on either side, rounded up: together a blank.
        const int falta = std::max(1, (branco - vao + 1) / 2);
        margens[ordem[k]].direita = std::max(margens[ordem[k]].direita, falta);
        margens[ordem[k + 1]].esquerda = std::max(margens[ordem[k + 1]].esquerda, falta);
    }
    return margens;
}

TextoAjustado AjustarNaCaixa(const QString& texto, const FonteAjustada& projeto, QSize caixa,
    bool duasLinhas, MargensLaterais margens)
{
    const QString t = TextoEmUmaLinha(texto);
    TextoAjustado r { t, projeto.fonte, projeto.margemTopo, 1 };
    const int pd = projeto.fonte.pixelSize();
    if (pd <= 0 || CabeNaLargura(projeto.fonte, { t }, caixa.width(), margens))
        return r;

    const Metricas mp = Medir(projeto.fonte);
    const int umaLinha = MaiorQueCabe(pd, [&](int px) {
        return CabeNaLargura(ComPixels(projeto.fonte, px), { t }, caixa.width(), margens);
    });

    int duas = 0;
    QStringList partes;
    if (duasLinhas)
        partes = DividirEmDuas(projeto.fonte, t);
    if (partes.size() == 2) {
        duas = MaiorQueCabe(pd, [&](int px) {
            const QFont f = ComPixels(projeto.fonte, px);
            const Metricas m = Medir(f);
            if (m.base - m.topo + m.entreLinhas > caixa.height() - 2)
                return false;
            return CabeNaLargura(f, partes, caixa.width(), margens);
        });
        const Metricas m = Medir(ComPixels(projeto.fonte, duas));
        if (m.base - m.topo + m.entreLinhas > caixa.height() - 2)
            duas = 0; // not even the smallest size takes two lines
    }

    const int linhas = duas > umaLinha ? 2 : 1;
    r.linhas = linhas;
    r.fonte = ComPixels(projeto.fonte, linhas == 2 ? duas : umaLinha);
    if (linhas == 2)
        r.texto = partes.join(QLatin1Char('\n'));
    const Metricas m = Medir(r.fonte);
    int margem = MargemCentrada(mp, projeto.margemTopo, m, linhas);
    // Whole rows of the block inside the box, one free row at either edge.
    const int minimo = 1 - m.ascent - m.topo;
    const int maximo = caixa.height() - 1 - m.ascent - (linhas - 1) * m.entreLinhas - m.base;
    if (minimo <= maximo)
        margem = std::clamp(margem, minimo, maximo);
    r.margemTopo = margem;
    return r;
}

int EsquerdaSenha(const LimitesSenha& limites, int largura)
{
    return CentrarSenha(limites.larguraJanela, largura, limites.larguraSeta).senhaLeft;
}

TextoAjustado AjustarSenhaGrande(
    const QString& texto, const FonteAjustada& projeto, const LimitesSenha& limites)
{
    const QString t = TextoEmUmaLinha(texto);
    TextoAjustado r { t, projeto.fonte, projeto.margemTopo, 1 };
    const int pd = projeto.fonte.pixelSize();
    if (pd <= 0 || t.trimmed().isEmpty())
        return r;
    const Metricas mp = Medir(projeto.fonte);

    auto margemDe = [&](const QFont& f) {
        return f.pixelSize() == pd ? projeto.margemTopo
                                   : MargemCentrada(mp, projeto.margemTopo, Medir(f), 1);
    };
    // The blank between the arrow's box and the ink, where the number's own left side
    // bearing does not give it. Where the tick puts the arrow's box, relative to the
    // number's, does not depend on the number's width.
    auto margemSeta = [&](const QFont& f) {
        const QFontMetrics fm(f);
        const PosicaoSenha pos = CentrarSenha(limites.larguraJanela, 0, limites.larguraSeta);
        const int vao = pos.senhaLeft - (pos.setaLeft + limites.larguraSeta);
        return std::max(
            0, fm.horizontalAdvance(QLatin1Char(' ')) - vao - fm.tightBoundingRect(t).left());
    };
    auto cabe = [&](int px) {
        const QFont f = ComPixels(projeto.fonte, px);
        const QFontMetrics fm(f);
        const int margem = margemSeta(f);
        const int largura = LarguraAutoAjuste(f, t) + margem;
        const int esquerda = EsquerdaSenha(limites, largura);
        if (esquerda < 0 || esquerda + largura > limites.larguraJanela)
            return false;
        const QRect tinta = fm.tightBoundingRect(t).translated(
            esquerda + margem, limites.topoCaixa + margemDe(f) + fm.ascent());
        if (tinta.isEmpty())
            return true;
        // A pixel of smoothing around the outlines.
        const QRect borrada = tinta.adjusted(-1, -1, 1, 1);
        if (borrada.left() < 0 || borrada.right() >= limites.larguraJanela || borrada.top() < 0
            || borrada.bottom() >= limites.alturaArea)
            return false;
        return !borrada.intersects(limites.obstaculo);
    };
    const int px = MaiorQueCabe(pd, cabe);
    r.margemEsquerda = margemSeta(ComPixels(projeto.fonte, px));
    if (px == pd)
        return r;
    r.fonte = ComPixels(projeto.fonte, px);
    r.margemTopo = margemDe(r.fonte);
    return r;
}

QRect TintaNoRotulo(const QFont& fonte, int margemTopo, const QString& texto, QSize caixa,
    Qt::Alignment alinhamento)
{
    const QFontMetrics fm(fonte);
    const Metricas m = Medir(fonte);
    QRect total;
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    for (int i = 0; i < linhas.size(); ++i) {
        const QRect t = fm.tightBoundingRect(linhas[i]);
        if (t.isEmpty())
            continue;
        double caneta = 0;
        if (alinhamento & Qt::AlignHCenter)
            caneta = (caixa.width() - fm.horizontalAdvance(linhas[i])) / 2.0;
        total |= t.translated(int(std::floor(caneta)), margemTopo + m.ascent + i * m.entreLinhas);
    }
    return total;
}
