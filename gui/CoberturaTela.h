#pragma once
// How a full-screen window covers its screen on each kind of display server.
//
// A Wayland compositor hands a surface exactly the size of an output straight to that
// output (direct scan-out) instead of composing it. wlroots kiosks such as cage 0.1.4
// then keep showing, and capturing, the last picture they composed, so such a panel
// stays black but for a strip or two. One row more than the output keeps the window
// composed; that row lies below the screen's edge. cage keeps an X11 window at the
// output's exact size whatever it asks for; but it never scans out a window that has
// a transient child, even one that never shows (see FilhaInvisivel).
#include <QRect>
#include <QString>

enum class ServidorGrafico {
    X11, // also any other platform that places and sizes windows as asked (offscreen)
    Wayland, // a native Wayland client: the compositor places every window
    Xwayland, // an X11 client of a Wayland compositor's X server
};

// The kind for Qt's platform plugin name (QGuiApplication::platformName()) and the
// name of the primary screen (Xwayland names its outputs XWAYLAND0, XWAYLAND1...).
ServidorGrafico ServidorGraficoDe(const QString& plataforma, const QString& telaPrincipal);
// The kind of the running application's platform; X11 without a GUI application.
ServidorGrafico ServidorGraficoAtual();

struct Cobertura {
    QRect geometria; // the window's
    // The window keeps at least the size of `geometria`: a compositor's own size (cage
    // maximizes to the output's) would bring the window back to the output's size.
    bool bTamanhoMinimo = false;
    // The window gets an X11 child that never shows, to be composed all the same.
    bool bFilhaInvisivel = false;
};

// The geometry a window takes to cover the screen area `tela`.
Cobertura CoberturaDaTela(const QRect& tela, ServidorGrafico servidor);

// Whether a window that asked for `pedida` (empty: nothing to keep) asks for it again
// now that the compositor gave it `atual`: once per request, as cage maximizes each
// new X11 window to the output's size once, when it shows.
bool ReporCobertura(QSize atual, const QRect& pedida, bool bJaReposta);

// What works otherwise on this server, for one line in the log at start; empty on X11.
// `sTela`: [Recursos] Tela= as set (empty: not set), which a Wayland client cannot
// honour as an X11 one does.
QString AvisoServidorGrafico(ServidorGrafico servidor, const QString& sTela = {});
