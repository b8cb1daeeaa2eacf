#include "gui/FilhaInvisivel.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#ifdef VPS_HAVE_XCB
#include <xcb/xcb.h>

namespace
{

xcb_connection_t* ConexaoX11()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace
#endif

FilhaInvisivel::FilhaInvisivel(QWidget* janela)
    : QObject(janela)
{
#ifdef VPS_HAVE_XCB
    xcb_connection_t* c = ConexaoX11();
    if (!c || !janela)
        return;
    m_mae = quint32(janela->winId());
    const xcb_screen_t* tela = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!m_mae || !tela)
        return;
    m_filha = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_filha, tela->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    NomearMae();
    // The window manager reads the property of a window it never maps only as it
    // changes, and watches it only once it has seen it created: certainly by the time
    // it has mapped the mother, whose showing it hears of after the child's creation.
    // So the property is set again when the mother is first exposed.
    if (QWindow* w = janela->windowHandle())
        w->installEventFilter(this);
#else
    Q_UNUSED(janela);
#endif
}

FilhaInvisivel::~FilhaInvisivel()
{
#ifdef VPS_HAVE_XCB
    if (xcb_connection_t* c = ConexaoX11(); c && m_filha) {
        xcb_destroy_window(c, m_filha);
        xcb_flush(c);
    }
#endif
}

bool FilhaInvisivel::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::Expose) {
        NomearMae();
        objeto->removeEventFilter(this);
    }
    return QObject::eventFilter(objeto, evento);
}

void FilhaInvisivel::NomearMae()
{
#ifdef VPS_HAVE_XCB
    xcb_connection_t* c = ConexaoX11();
    if (!c || !m_filha)
        return;
    const xcb_window_t mae = m_mae;
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, m_filha, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &mae);
    xcb_flush(c);
#endif
}
