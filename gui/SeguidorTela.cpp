/*
 * Chooses a screen for the window and announces changes. Screen notices go to Agendar, whose timer
 * merges a burst into one Reavaliar; that describes the current screens, lets SeguirTela decide,
 * and compares the outcome with the stored reason, absence, screen and area, so that only
 * differences are logged or emitted. The choice functions keep no state: whether the requested
 * screen was ever covered is remembered by the object. The constructor's own Reavaliar emits no
 * signal, so its result has to be read through the getters.
 */
#include "gui/SeguidorTela.h"

#include "common/Contexto.h"
#include "common/Registro.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace
{

// xrandr changes a screen's size, place and modes in several notices; the window is
// laid out once, after the last of them.
constexpr int kMsAgruparAvisos = 100;

} // namespace

EscolhaTela EscolherTela(const QList<DescricaoTela>& telas, int primaria, const QString& pedido)
{
    EscolhaTela e;
    if (telas.isEmpty())
        return e;
    // An out-of-range primary, such as the -1 of a failed indexOf, falls back to the first screen.
    e.indice = primaria >= 0 && primaria < telas.size() ? primaria : 0;
    const QString p = pedido.trimmed();
    if (p.isEmpty())
        return e;
    for (int i = 0; i < telas.size(); ++i)
        if (telas[i].nome.compare(p, Qt::CaseInsensitive) == 0) {
            e.indice = i;
            return e;
        }
    // Names were tried first, so an output named "2" wins over position 2. Otherwise, with three
    // screens, "2" gives index 1, while "0" and "4" end in the reason below.
    bool numero = false;
    const int n = p.toInt(&numero);
    if (numero && n >= 1 && n <= telas.size()) {
        e.indice = n - 1;
        return e;
    }
    QStringList nomes;
    for (const DescricaoTela& t : telas)
        nomes << t.nome;
    e.motivo = QStringLiteral("A tela %1 de [Recursos] Tela= não existe (telas: %2): usada a "
                              "principal, %3")
                   .arg(p, nomes.join(QStringLiteral(", ")), telas[e.indice].nome);
    return e;
}

EscolhaTela SeguirTela(
    const QList<DescricaoTela>& telas, int primaria, const QString& pedido, bool bEsteveNela)
{
    EscolhaTela e = EscolherTela(telas, primaria, pedido);
    // An empty list also leaves the reason empty, so the index is needed to tell it from a found
    // screen.
    const bool achada = e.indice >= 0 && e.motivo.isEmpty();
    if (!bEsteveNela || achada || pedido.trimmed().isEmpty())
        return e;
    EscolhaTela fica;
    fica.ausente = true;
    fica.motivo = QStringLiteral("A tela %1 de [Recursos] Tela= saiu: o painel fica onde está "
                                 "até ela voltar")
                      .arg(pedido.trimmed());
    return fica;
}

SeguidorTela::SeguidorTela(const QString& pedido, QObject* parent)
    : QObject(parent)
    , m_pedido(pedido.trimmed())
{
    m_atraso = new QTimer(this);
    m_atraso->setSingleShot(true);
    m_atraso->setInterval(kMsAgruparAvisos);
    connect(m_atraso, &QTimer::timeout, this, &SeguidorTela::Reavaliar);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        app && !ContextoAtual().tamanhoTela) {
        connect(app, &QGuiApplication::screenAdded, this, &SeguidorTela::Agendar);
        connect(app, &QGuiApplication::screenRemoved, this, &SeguidorTela::Agendar);
        connect(app, &QGuiApplication::primaryScreenChanged, this, &SeguidorTela::Agendar);
    }
    Reavaliar();
    m_bSeguindo = true;
}

SeguidorTela::~SeguidorTela() = default;

void SeguidorTela::Agendar()
{
    // Starting a running timer restarts it: notices at 0, 40 and 90 ms give one Reavaliar at about
    // 190 ms.
    m_atraso->start();
}

void SeguidorTela::Reavaliar()
{
    // A direct call also covers a notice still waiting, so the timer need not fire for it.
    m_atraso->stop();
    QRect geometria;
    QScreen* escolhida = nullptr;
    QString motivo;
    bool ausente = false;
    if (const auto& f = ContextoAtual().tamanhoTela) {
        geometria = QRect(QPoint(0, 0), f());
    } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QList<QScreen*> telas = QGuiApplication::screens();
        QList<DescricaoTela> descricoes;
        for (QScreen* s : telas)
            descricoes.append({ s->name(), s->geometry() });
        const EscolhaTela e = SeguirTela(descricoes,
            int(telas.indexOf(QGuiApplication::primaryScreen())), m_pedido, m_bEsteveNela);
        if (e.indice >= 0) {
            escolhida = telas[e.indice];
            geometria = escolhida->geometry();
            // Once set it stays set. An empty request sets it too, which SeguirTela disregards by
            // testing the request.
            m_bEsteveNela = m_bEsteveNela || e.motivo.isEmpty();
        }
        motivo = e.motivo;
        ausente = e.ausente;
    }
    if (motivo != m_motivo && !motivo.isEmpty())
        RegistrarEvento(motivo);
    else if (motivo.isEmpty() && !m_motivo.isEmpty() && escolhida)
        RegistrarEvento(QStringLiteral("A tela %1 de [Recursos] Tela= apareceu: o painel passa "
                                       "para ela")
                            .arg(m_pedido));
    m_motivo = motivo;
    // Taken before m_bAusente is overwritten: a screen that returns with the same area must still
    // get past the equality test below.
    const bool voltou = m_bAusente && !ausente;
    if (ausente != m_bAusente) {
        m_bAusente = ausente;
        if (m_bSeguindo)
            emit AusenciaMudou(ausente);
    }
    // While the requested screen is absent, escolhida is null: the old screen's connection is
    // dropped, but m_geometria keeps the last area because the empty geometry returns early.
    if (escolhida != m_tela) {
        disconnect(m_conexaoTela);
        m_tela = escolhida;
        if (escolhida)
            m_conexaoTela
                = connect(escolhida, &QScreen::geometryChanged, this, &SeguidorTela::Agendar);
    }
    // Back on its screen the window is placed again, wherever it was left.
    if (geometria.isEmpty() || (geometria == m_geometria && !voltou))
        return;
    m_geometria = geometria;
    // The constructor's choice is read by whoever builds the window; a panel started
    // without any screen hears of the first one that comes.
    if (!m_bSeguindo)
        return;
    RegistrarEvento(QStringLiteral("Tela %1: %2 x %3 em %4,%5")
                        .arg(m_tela ? m_tela->name() : QString())
                        .arg(geometria.width())
                        .arg(geometria.height())
                        .arg(geometria.x())
                        .arg(geometria.y()));
    emit GeometriaMudou(geometria);
}
