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
    e.indice = primaria >= 0 && primaria < telas.size() ? primaria : 0;
    const QString p = pedido.trimmed();
    if (p.isEmpty())
        return e;
    for (int i = 0; i < telas.size(); ++i)
        if (telas[i].nome.compare(p, Qt::CaseInsensitive) == 0) {
            e.indice = i;
            return e;
        }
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
}

SeguidorTela::~SeguidorTela() = default;

void SeguidorTela::Agendar()
{
    m_atraso->start();
}

void SeguidorTela::Reavaliar()
{
    m_atraso->stop();
    QRect geometria;
    QScreen* escolhida = nullptr;
    QString motivo;
    if (const auto& f = ContextoAtual().tamanhoTela) {
        geometria = QRect(QPoint(0, 0), f());
    } else if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QList<QScreen*> telas = QGuiApplication::screens();
        QList<DescricaoTela> descricoes;
        for (QScreen* s : telas)
            descricoes.append({ s->name(), s->geometry() });
        const EscolhaTela e = EscolherTela(
            descricoes, int(telas.indexOf(QGuiApplication::primaryScreen())), m_pedido);
        if (e.indice >= 0) {
            escolhida = telas[e.indice];
            geometria = escolhida->geometry();
        }
        motivo = e.motivo;
    }
    if (motivo != m_motivo && !motivo.isEmpty())
        RegistrarEvento(motivo);
    else if (motivo.isEmpty() && !m_motivo.isEmpty() && escolhida)
        RegistrarEvento(QStringLiteral("A tela %1 de [Recursos] Tela= apareceu: o painel passa "
                                       "para ela")
                            .arg(m_pedido));
    m_motivo = motivo;
    if (escolhida != m_tela) {
        disconnect(m_conexaoTela);
        m_tela = escolhida;
        if (escolhida)
            m_conexaoTela
                = connect(escolhida, &QScreen::geometryChanged, this, &SeguidorTela::Agendar);
    }
    if (geometria == m_geometria || geometria.isEmpty())
        return;
    const bool primeira = m_geometria.isNull();
    m_geometria = geometria;
    if (primeira)
        return;
    RegistrarEvento(QStringLiteral("Tela %1: %2 x %3 em %4,%5")
                        .arg(m_tela ? m_tela->name() : QString())
                        .arg(geometria.width())
                        .arg(geometria.height())
                        .arg(geometria.x())
                        .arg(geometria.y()));
    emit GeometriaMudou(geometria);
}
