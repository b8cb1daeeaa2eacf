#include "panel/LayoutPainel.h"

#include "gui/Fontes.h"

#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <cstdint>

int MulDivArredondado(int a, int b, int c)
{
    // The product is taken in 64 bits, since two large int values would overflow before the
    // division.
    const int64_t num = int64_t(a) * int64_t(b);
    const int64_t den = c;
    const bool negativo = (num < 0) != (den < 0);
    const int64_t an = num < 0 ? -num : num;
    const int64_t ad = den < 0 ? -den : den;
    // Adding half the divisor before dividing rounds halves up, and working on magnitudes makes
    // that symmetric: 5 * 1 / 2 gives (10 + 2) / 4 = 3, and -5 gives -3.
    const int64_t q = (2 * an + ad) / (2 * ad);
    return int(negativo ? -q : q);
}

QRect PosicionarAncorado(const QRect& projeto, Ancoras ancoras, QSize janela, QSize tamanhoProjeto)
{
    // Negative when the window is smaller than the design; a 1920 x 1080 window over 1366 x 768
    // gives 554 and 312.
    const int dx = janela.width() - tamanhoProjeto.width();
    const int dy = janela.height() - tamanhoProjeto.height();
    QRect r = projeto;
    switch (ancoras) {
    case Ancoras::EsquerdaTopo:
        break;
    case Ancoras::EsquerdaBase:
        r.moveTop(projeto.top() + dy);
        break;
    case Ancoras::EsquerdaDireitaBase:
        r.moveTop(projeto.top() + dy);
        r.setWidth(projeto.width() + dx);
        break;
    case Ancoras::TopoDireita:
        r.moveLeft(projeto.left() + dx);
        break;
    case Ancoras::Nenhuma: {
        // Only the centre is scaled, the size stays: a control 100 wide at left 633 has its centre
        // at 683, which becomes 960 in a 1920 window, so its left is 910.
        const int cx = projeto.left() + projeto.width() / 2;
        const int cy = projeto.top() + projeto.height() / 2;
        const int ncx = MulDivArredondado(cx, janela.width(), tamanhoProjeto.width());
        const int ncy = MulDivArredondado(cy, janela.height(), tamanhoProjeto.height());
        r.moveTopLeft(QPoint(ncx - projeto.width() / 2, ncy - projeto.height() / 2));
        break;
    }
    case Ancoras::Preenche:
        r = QRect(QPoint(0, 0), janela);
        break;
    }
    return r;
}

Ancoras AncorasDoControle(const QString& nome)
{
    static const QHash<QString, Ancoras> tabela = {
        { QStringLiteral("imgBackground"), Ancoras::Preenche },
        { QStringLiteral("lblSenha1"), Ancoras::Nenhuma },
        { QStringLiteral("lblSenha2"), Ancoras::EsquerdaBase },
        { QStringLiteral("lblSenha3"), Ancoras::EsquerdaBase },
        { QStringLiteral("lblSenha4"), Ancoras::EsquerdaBase },
        { QStringLiteral("lblInfAdicional"), Ancoras::Nenhuma },
        { QStringLiteral("imgSetaP"), Ancoras::EsquerdaBase },
        { QStringLiteral("lblAnteriores"), Ancoras::EsquerdaBase },
        { QStringLiteral("lblTraco"), Ancoras::EsquerdaDireitaBase },
        { QStringLiteral("imgSair1"), Ancoras::EsquerdaTopo },
        { QStringLiteral("imgSair2"), Ancoras::TopoDireita },
        { QStringLiteral("imgSetaG"), Ancoras::Nenhuma },
        { QStringLiteral("lblSenha5"), Ancoras::EsquerdaBase },
    };
    return tabela.value(nome, Ancoras::EsquerdaTopo);
}

FonteRotulo FonteDoRotulo(const QString& nome)
{
    static const QHash<QString, FonteRotulo> tabela = {
        { QStringLiteral("lblSenha1"), { QStringLiteral("Omnes Bold"), 380, true } },
        { QStringLiteral("lblSenha2"), { QStringLiteral("Omnes Light"), 157, false } },
        { QStringLiteral("lblSenha3"), { QStringLiteral("Omnes Light"), 157, false } },
        { QStringLiteral("lblSenha4"), { QStringLiteral("Omnes Light"), 157, false } },
        { QStringLiteral("lblSenha5"), { QStringLiteral("Omnes Light"), 157, false } },
        { QStringLiteral("lblInfAdicional"), { QStringLiteral("Omnes Medium"), 216, true } },
        { QStringLiteral("lblAnteriores"), { QStringLiteral("Omnes Semibold"), 64, false } },
        { QStringLiteral("lblTraco"), { QStringLiteral("Omnes Medium"), 56, false } },
    };
    return tabela.value(nome);
}

QFont MontarFonte(const FonteRotulo& f)
{
    QFont fonte(f.face);
    fonte.setPixelSize(f.pixels);
    if (SubstituirFonteAusente(f.face)) {
        // The condensed stand-in has no weights between regular and bold: keep the
        // bold and light the face name promises.
        if (f.face.endsWith(QLatin1String(" Bold")))
            fonte.setWeight(QFont::Bold);
        else if (f.face.endsWith(QLatin1String(" Light")))
            fonte.setWeight(QFont::Light);
    }
    fonte.setStyleStrategy(f.antialias ? QFont::PreferAntialias : QFont::PreferDefault);
    return fonte;
}

FaixaTexto FaixaDoTexto(const QFont& fonte)
{
    // Accented capitals, descenders, brackets.
    static const QString amostra = QStringLiteral("ÁÃÂÀÉÊÍÓÔÕÚÜÇÑçgjpqy|()");
    const QFontMetrics fm(fonte);
    const QRect tinta = fm.tightBoundingRect(amostra);
    // QRect's bottom is the last row inside, so one of the two added rows makes the end exclusive
    // and the other is the smoothing row.
    return { std::min(-fm.ascent(), tinta.top() - 1), std::max(fm.descent(), tinta.bottom() + 2) };
}

FonteAjustada MontarFonteNaCaixa(const FonteRotulo& f, int alturaCaixa)
{
    FonteAjustada r { MontarFonte(f), 0 };
    // A box under 3 pixels has no row left once the two free ones are taken, so the design size
    // stays.
    if (f.face.isEmpty() || !SubstituirFonteAusente(f.face) || alturaCaixa < 3)
        return r;

    const int livre = alturaCaixa - 2; // a free row above and below
    FaixaTexto faixa = FaixaDoTexto(r.fonte);
    // For example, 380 pixels with a band of 480 rows and 400 free starts at 380 * 400 / 480 =
    // 316.
    if (faixa.base - faixa.topo > livre) {
        // Start near the proportional size, then step down past the rounding.
        int px = std::max(1, f.pixels * livre / (faixa.base - faixa.topo));
        r.fonte.setPixelSize(px);
        faixa = FaixaDoTexto(r.fonte);
        // Metrics need not shrink in exact proportion, so each size is measured again; at 1 pixel
        // the loop ends even if the band is still too tall.
        while (px > 1 && faixa.base - faixa.topo > livre) {
            r.fonte.setPixelSize(--px);
            faixa = FaixaDoTexto(r.fonte);
        }
    }
    // Text is laid out with its baseline one ascent below the top of its area.
    r.margemTopo = 1 + (-faixa.topo - QFontMetrics(r.fonte).ascent());
    // With topo -110 and an ascent of 100 the margin is 11: the baseline falls 111 rows down and
    // the highest accent on row 1, leaving row 0 free.
    return r;
}

int LarguraAutoAjuste(const QFont& fonte, const QString& texto)
{
    const QFontMetrics fm(fonte);
    return fm.horizontalAdvance(texto.isEmpty() ? QStringLiteral(" ") : texto);
}

QString TextoTracoEstendido(const QString& atual, int largura)
{
    if (largura < 0)
        return atual;
    // Appends to what is there, so feeding the result back in lengthens it again; a width of 3
    // adds four dashes each time.
    return atual + QString(largura + 1, QLatin1Char('-'));
}
