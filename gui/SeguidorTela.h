#pragma once
// The screen a full-screen window belongs on, and its changes: a TV switched on after
// the PC, a resolution renegotiated, an output unplugged and plugged back. A kiosk
// session has no window manager to move the window, so whoever owns the window
// follows GeometriaMudou.
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>

class QTimer;

// One screen as the system lists it.
struct DescricaoTela {
    QString nome; // output name, e.g. "HDMI-2"
    QRect geometria;
};

struct EscolhaTela {
    int indice = -1; // in the list; -1 only for an empty list
    // Empty when the screen asked for was found (or none was asked for); else why the
    // primary one is used, for the log.
    QString motivo;
};

// The screen `pedido` names: an output name (letter case ignored) or a number, 1 for
// the first screen the system lists. Empty: the primary screen. A name or number that
// is not there: the primary screen, with the reason.
EscolhaTela EscolherTela(const QList<DescricaoTela>& telas, int primaria, const QString& pedido);

class SeguidorTela : public QObject
{
    Q_OBJECT
public:
    // `pedido` as for EscolherTela. The screen is chosen at once.
    explicit SeguidorTela(const QString& pedido = {}, QObject* parent = nullptr);
    ~SeguidorTela() override;

    // The area the window covers: the chosen screen's (the size a test context sets,
    // at 0,0, when it sets one).
    QRect geometria() const { return m_geometria; }
    // The screen chosen; null without a screen (or under a test context's size).
    QScreen* tela() const { return m_tela; }
    // The reason the screen asked for is not the one used; empty when it is.
    QString motivo() const { return m_motivo; }

    // Looks at the screens again now (what the system's notices do, coalesced).
    void Reavaliar();

signals:
    // The area changed (size, place or screen): once per burst of the system's notices.
    void GeometriaMudou(const QRect& geometria);

private:
    void Agendar();

    QString m_pedido;
    QRect m_geometria;
    QPointer<QScreen> m_tela;
    QString m_motivo;
    QMetaObject::Connection m_conexaoTela;
    QTimer* m_atraso = nullptr;
};
