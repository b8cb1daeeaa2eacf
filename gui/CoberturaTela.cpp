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
    }
    return c;
}

bool ReporCobertura(QSize atual, const QRect& pedida, bool bJaReposta)
{
    return !pedida.isEmpty() && !bJaReposta && atual != pedida.size();
}

QString AvisoServidorGrafico(ServidorGrafico servidor)
{
    if (servidor != ServidorGrafico::Wayland)
        return {};
    return QStringLiteral(
        "Wayland: o compositor decide onde fica cada janela. [Recursos] Tela= não leva o painel "
        "a outra saída (ele fica onde o compositor o puser) e as caixas não se centram sozinhas; "
        "o painel tem uma linha a mais que a tela, abaixo da borda, para o compositor sempre "
        "compô-lo");
}
