#include "saude/ServidorStatus.h"

#include "common/Environment.h"
#include "common/ExposicaoSaude.h"
#include "common/Registro.h"
#include "common/Saude.h"
#include "saude/CapturaTela.h"
#include "saude/ChaveStatus.h"
#include "saude/ResidentMemory.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class EndpointSaude;

namespace
{

// Where a picture painted on the GUI thread goes: the endpoint while it lives. The
// paint may come after the endpoint is gone; the endpoint clears it before it goes.
struct CaixaTela {
    std::mutex trava;
    EndpointSaude* destino = nullptr;
};

// A request for the picture waiting for the display's paint.
struct PedidoTela {
    QPointer<QTcpSocket> socket;
    std::unique_ptr<QHttpServerResponder> responder;
};

// A refusal, in plain text. It closes the connection once it has gone out: a client
// refused gains nothing by asking again on it, and does not keep a slot doing so.
void Recusar(QHttpServerResponder& r, QTcpSocket* socket, QHttpServerResponder::StatusCode status,
    const QByteArray& texto, const std::pair<QByteArray, QByteArray>& extra = {})
{
    r.writeStatusLine(status);
    r.writeHeader(
        QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/plain; charset=utf-8"));
    r.writeHeader(QByteArrayLiteral("Content-Length"), QByteArray::number(texto.size()));
    r.writeHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    if (!extra.first.isEmpty())
        r.writeHeader(extra.first, extra.second);
    r.writeBody(texto);
    FecharAposResposta(socket);
}

} // namespace

class EndpointSaude : public QAbstractHttpServer
{
public:
    EndpointSaude(Saude& saude, const OpcoesStatus& opcoes)
        : m_saude(saude)
        , m_opcoes(opcoes)
        , m_prazoTela(new QTimer(this)) // a child: it moves to the endpoint's thread with it
    {
        m_caixa->destino = this;
        m_prazoTela->setSingleShot(true);
        m_prazoTela->setInterval(kPrazoTelaMs);
        QObject::connect(m_prazoTela, &QTimer::timeout, this, [this] { ResponderEsperando(); });
    }

    ~EndpointSaude() override
    {
        std::lock_guard trava(m_caixa->trava);
        m_caixa->destino = nullptr;
    }

    bool Ouvir(const EnderecoStatus& e, quint16* porta, QString* erro)
    {
        auto* ouvinte = new OuvinteStatus(this);
        if (!ouvinte->listen(e.endereco, e.porta)) {
            *erro = ouvinte->errorString();
            delete ouvinte;
            return false;
        }
        *porta = ouvinte->serverPort();
        bind(ouvinte);
        return true;
    }

protected:
    bool handleRequest(const QHttpServerRequest& pedido, QTcpSocket* socket) override
    {
        QHttpServerResponder r = makeResponder(pedido, socket);
        if (EsperaTela(socket)) {
            // Sent before its picture was answered: the answers would go out of order.
            socket->abort();
            return true;
        }
        if (!m_opcoes.chave.isEmpty()
            && !AutorizacaoConfere(
                pedido.value(QByteArrayLiteral("authorization")), m_opcoes.chave)) {
            Recusar(r, socket, QHttpServerResponder::StatusCode::Unauthorized,
                QByteArrayLiteral("Chave ausente ou errada.\n"), { "WWW-Authenticate", "Bearer" });
            return true;
        }
        if (pedido.method() != QHttpServerRequest::Method::Get) {
            Recusar(r, socket, QHttpServerResponder::StatusCode::MethodNotAllowed,
                QByteArrayLiteral("Somente GET.\n"), { "Allow", "GET" });
            return true;
        }
        const QString caminho = pedido.url().path();
        if (caminho == QLatin1String("/metrics")) {
            r.write(TextoMetricas(Foto()), { { "Content-Type", kTipoMetricas } });
        } else if (caminho == QLatin1String("/saude")) {
            r.write(JsonSaude(Foto()), { { "Content-Type", "application/json" } });
        } else if (caminho == QLatin1String("/tela.jpg") && m_opcoes.tela) {
            PedirTela(std::move(r), socket);
        } else {
            Recusar(r, socket, QHttpServerResponder::StatusCode::NotFound,
                QByteArrayLiteral("Caminhos: /metrics e /saude.\n"));
        }
        return true;
    }

    void missingHandler(const QHttpServerRequest& pedido, QTcpSocket* socket) override
    {
        QHttpServerResponder r = makeResponder(pedido, socket);
        Recusar(r, socket, QHttpServerResponder::StatusCode::NotFound, QByteArray());
    }

private:
    void PedirTela(QHttpServerResponder r, QTcpSocket* socket)
    {
        // Without a key only this PC may see the screen: names are on it.
        if (m_opcoes.chave.isEmpty() && !socket->peerAddress().isLoopback()) {
            Recusar(r, socket, QHttpServerResponder::StatusCode::Forbidden,
                QByteArrayLiteral("A imagem da tela exige [Recursos] StatusChave.\n"));
            return;
        }
        // A paint is asked for at most once per kSegundosEntreTelas, painted or not, and
        // never while the last one asked is still not made (the display is stuck).
        const qint64 agora = Env::steadyMs();
        const bool bDevida
            = !m_tentativaMs || agora - *m_tentativaMs >= qint64(kSegundosEntreTelas) * 1000;
        if (m_esperando.empty() && bDevida && m_opcoes.tela->Pedir(EntregaAqui())) {
            m_tentativaMs = agora;
            m_prazoTela->start();
        }
        if (m_prazoTela->isActive()) {
            // The paint asked for is on its way: this request gets it, or what there is
            // when kPrazoTelaMs has passed. Meanwhile the endpoint answers the others.
            m_esperando.push_back({ socket, std::make_unique<QHttpServerResponder>(std::move(r)) });
            return;
        }
        ResponderTela(r);
    }

    // What the GUI thread does with its paint: hands it to this thread.
    CapturaTela::Entrega EntregaAqui() const
    {
        return [caixa = m_caixa](const QImage& imagem) {
            std::lock_guard trava(caixa->trava);
            if (EndpointSaude* destino = caixa->destino)
                QMetaObject::invokeMethod(
                    destino, [destino, imagem] { destino->TelaPintada(imagem); },
                    Qt::QueuedConnection);
        };
    }

    void TelaPintada(const QImage& tela)
    {
        // The scaling and encoding happen here, never on the display's thread. A paint
        // that comes late still serves the requests that follow.
        if (!tela.isNull()) {
            m_jpeg = JpegTela(tela);
            m_jpegMs = Env::steadyMs();
        }
        m_prazoTela->stop();
        ResponderEsperando();
    }

    void ResponderEsperando()
    {
        std::vector<PedidoTela> esperando;
        esperando.swap(m_esperando);
        for (PedidoTela& p : esperando) {
            if (p.socket && p.socket->state() == QAbstractSocket::ConnectedState)
                ResponderTela(*p.responder);
        }
    }

    bool EsperaTela(const QTcpSocket* socket) const
    {
        return std::any_of(m_esperando.begin(), m_esperando.end(),
            [socket](const PedidoTela& p) { return p.socket == socket; });
    }

    // The last picture, with its age, or 503 when there is none.
    void ResponderTela(QHttpServerResponder& r)
    {
        if (m_jpeg.isEmpty()) {
            r.write(QByteArrayLiteral("A tela não respondeu.\n"),
                { { "Content-Type", "text/plain; charset=utf-8" } },
                QHttpServerResponder::StatusCode::ServiceUnavailable);
            return;
        }
        // The window's own paint, not what the output shows: a compositor that keeps
        // the window black does not show in it. The header says so to whoever reads it.
        r.write(m_jpeg,
            { { "Content-Type", "image/jpeg" }, { "Cache-Control", "no-store" },
                { "Age", QByteArray::number((Env::steadyMs() - m_jpegMs) / 1000) },
                { kCabecalhoOrigemTela, "janela" } });
    }

    FotoSaude Foto() const
    {
        FotoSaude f = m_saude.Foto();
        f.memoriaResidenteBytes = ResidentMemoryBytes();
        return f;
    }

    Saude& m_saude;
    OpcoesStatus m_opcoes;
    std::shared_ptr<CaixaTela> m_caixa = std::make_shared<CaixaTela>();
    QTimer* m_prazoTela; // the wait for the paint asked for
    std::vector<PedidoTela> m_esperando; // requests waiting for it
    std::optional<qint64> m_tentativaMs; // when the last paint was asked for
    QByteArray m_jpeg; // the last picture painted
    qint64 m_jpegMs = 0; // when it came
};

ServidorStatus::ServidorStatus(Saude& saude, OpcoesStatus opcoes)
    : m_saude(saude)
    , m_opcoes(std::move(opcoes))
{
}

ServidorStatus::~ServidorStatus()
{
    if (!m_linha)
        return;
    // Nothing in the endpoint's thread waits for the display: it ends at once.
    m_linha->quit();
    m_linha->wait();
}

bool ServidorStatus::Iniciar(const EnderecoStatus& endereco, QString* sErro)
{
    if (m_linha)
        return m_porta != 0;
    m_linha = std::make_unique<QThread>();
    m_linha->setObjectName(QStringLiteral("status"));
    m_endpoint = new EndpointSaude(m_saude, m_opcoes);
    m_endpoint->moveToThread(m_linha.get());
    QObject::connect(m_linha.get(), &QThread::finished, m_endpoint, &QObject::deleteLater);
    m_linha->start();

    bool ok = false;
    quint16 porta = 0;
    QString erro;
    // Binding is local and quick: the caller waits for its outcome.
    QMetaObject::invokeMethod(
        m_endpoint, [&] { ok = m_endpoint->Ouvir(endereco, &porta, &erro); },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        m_linha->quit();
        m_linha->wait();
        m_endpoint = nullptr;
        if (sErro)
            *sErro = erro;
        return false;
    }
    m_porta = porta;
    return true;
}

std::unique_ptr<ServidorStatus> IniciarStatusConfigurado(
    const ConfigStatus& config, Saude& saude, CapturaTela* tela)
{
    if (config.sEndereco.trimmed().isEmpty())
        return nullptr;
    const QString semEndpoint = QStringLiteral("; o painel segue sem o endereço de status");
    const std::optional<EnderecoStatus> e = LerEnderecoStatus(config.sEndereco);
    if (!e) {
        RegistrarEvento(QStringLiteral("Status: endereço inválido em [Recursos] Status (\"%1\")")
                            .arg(config.sEndereco)
            + semEndpoint);
        return nullptr;
    }
    const bool comChave = !config.sChave.isEmpty();
    if (comChave) {
        OcultarNoRegistro(config.sChave);
        if (!ChaveAceitavel(config.sChave)) {
            RegistrarEvento(QStringLiteral("Status: chave recusada em [Recursos] StatusChave (são "
                                           "precisos %1 caracteres ou mais, sem espaços)")
                                .arg(kMinCaracteresChave)
                + semEndpoint);
            return nullptr;
        }
    }
    OpcoesStatus opcoes;
    opcoes.chave = config.sChave.toUtf8();
    opcoes.tela = config.bTela ? tela : nullptr;
    auto servidor = std::make_unique<ServidorStatus>(saude, opcoes);
    QString erro;
    if (!servidor->Iniciar(*e, &erro)) {
        RegistrarEvento(
            QStringLiteral("Status: não foi possível ouvir em %1 (%2)").arg(TextoEndereco(*e), erro)
            + semEndpoint);
        return nullptr;
    }
    QString linha
        = QStringLiteral("Status: ouvindo em http://%1/metrics e /saude").arg(TextoEndereco(*e));
    if (opcoes.tela)
        linha += QStringLiteral(" e /tela.jpg");
    if (comChave)
        linha += QStringLiteral("; chave definida");
    RegistrarEvento(linha);
    if (opcoes.tela && !comChave && !e->endereco.isLoopback())
        RegistrarEvento(QStringLiteral("Status: StatusTela=1 sem StatusChave: a imagem da tela só "
                                       "é servida a este PC (127.0.0.1), não a %1")
                            .arg(TextoEndereco(*e)));
    return servidor;
}
