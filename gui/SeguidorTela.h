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
    int indice = -1; // in the list; -1: none (an empty list, or the window stays)
    // Empty when the screen asked for was found (or none was asked for); else why the
    // primary one is used, or why the window stays, for the log.
    QString motivo;
    // The screen asked for has gone after the window covered it: the window stays
    // where it is (indice -1) until that screen is back.
    bool ausente = false;
};

// The screen `pedido` names: an output name (letter case ignored) or a number, 1 for
// the first screen the system lists. Empty: the primary screen. A name or number that
// is not there: the primary screen, with the reason.
EscolhaTela EscolherTela(const QList<DescricaoTela>& telas, int primaria, const QString& pedido);

// The same choice as the screens change after the start. Falling back to the primary
// screen is the start's only, while the screen asked for has not been there
// (`bEsteveNela`: the window has covered it): once it has, its going away leaves the
// window where it is, rather than over another panel's TV.
EscolhaTela SeguirTela(
    const QList<DescricaoTela>& telas, int primaria, const QString& pedido, bool bEsteveNela);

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
    // The screen asked for went away (true) or came back (false).
    void AusenciaMudou(bool ausente);

private:
    void Agendar();

    QString m_pedido;
    QRect m_geometria;
    QPointer<QScreen> m_tela;
    QString m_motivo;
    bool m_bEsteveNela = false; // the window has covered the screen asked for
    bool m_bAusente = false;
    bool m_bSeguindo = false; // past the constructor: changes are told
    QMetaObject::Connection m_conexaoTela;
    QTimer* m_atraso = nullptr;
};
