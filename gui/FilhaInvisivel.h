#pragma once
// An X11 child of a window that never shows: a window with WM_TRANSIENT_FOR naming it,
// never mapped. cage 0.1.4 hands the focused window straight to the output (direct
// scan-out) when it has the output's size and no transient child, and cage keeps an
// X11 window at exactly that size; while it scans one out it loses what changed on it,
// so its screen (and screenshots) keep the last picture it composed. With a child the
// window is always composed. Nothing shows the child: a window manager looks at a
// window only once it is mapped.
#include <QObject>

class QWidget;

class FilhaInvisivel : public QObject
{
    Q_OBJECT
public:
    // `janela`: a top-level widget on the xcb platform, not shown yet; its native
    // window is created now if it was not. Elsewhere (no X11 connection) nothing is
    // done.
    explicit FilhaInvisivel(QWidget* janela);
    ~FilhaInvisivel() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void NomearMae();

    quint32 m_filha = 0; // the X window; 0: none
    quint32 m_mae = 0;
};
