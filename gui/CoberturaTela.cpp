#include "gui/CoberturaTela.h"

#include <QGuiApplication>
#include <QScreen>

ServidorGrafico ServidorGraficoDe(const QString& plataforma, const QString& telaPrincipal)
{
    // "wayland", "wayland-egl", "wayland-brcm": Qt's Wayland plugins
    if (plataforma.startsWith(QLatin1String("wayland"), Qt::CaseInsensitive))
        return ServidorGrafico::Wayland;
    if (plataforma == QLatin1String("xcb")
        && telaPrincipal.startsWith(QLatin1String("XWAYLAND"), Qt::CaseInsensitive))
        return ServidorGrafico::Xwayland;
    return ServidorGrafico::X11;
}

ServidorGrafico ServidorGraficoAtual()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ServidorGrafico::X11;
    const QScreen* principal = QGuiApplication::primaryScreen();
    return ServidorGraficoDe(
        QGuiApplication::platformName(), principal ? principal->name() : QString());
}

Cobertura CoberturaDaTela(const QRect& tela, ServidorGrafico servidor)
{
    Cobertura c;
    c.geometria = tela;
    if (servidor != ServidorGrafico::X11 && !tela.isEmpty()) {
        c.geometria.setHeight(tela.height() + 1);
        c.bTamanhoMinimo = true;
        c.bFilhaInvisivel = servidor == ServidorGrafico::Xwayland;
    }
    return c;
}

bool ReporCobertura(QSize atual, const QRect& pedida, bool bJaReposta)
{
    return !pedida.isEmpty() && !bJaReposta && atual != pedida.size();
}

QString AvisoServidorGrafico(ServidorGrafico servidor, const QString& sTela)
{
    if (servidor != ServidorGrafico::Wayland)
        return {};
    // The output's name still matches (Qt names screens as the compositor names its
    // outputs), so the window takes that output's size; cage 0.1.4 ignores the output
    // of a fullscreen request and puts every window at the corner of its whole area.
    const QString tela = sTela.trimmed().isEmpty()
        ? QStringLiteral("[Recursos] Tela= não leva o painel a outra saída (ele fica onde o "
                         "compositor o puser)")
        : QStringLiteral("[Recursos] Tela=%1 não leva o painel a essa saída: ele toma o tamanho "
                         "dela, mas fica onde o compositor o puser (o cage o põe no canto da "
                         "primeira saída)")
              .arg(sTela.trimmed());
    return QStringLiteral("Wayland: o compositor decide onde fica cada janela. %1 e as caixas "
                          "não se centram sozinhas; o painel tem uma linha a mais que a tela, "
                          "abaixo da borda, para o compositor sempre compô-lo")
        .arg(tela);
}
