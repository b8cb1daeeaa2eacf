#include "saude/ServidorStatus.h"

#include "common/ExposicaoSaude.h"
#include "common/Registro.h"
#include "common/Saude.h"
#include "saude/CapturaTela.h"
#include "saude/ChaveStatus.h"
#include "saude/ResidentMemory.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaMethod>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <memory>

namespace
{

// A client connection that can tell whether the HTTP server still listens to it (the
// server drops every connection of a socket it could not parse, and leaves it open).
class SocketStatus : public QTcpSocket
{
public:
    using QTcpSocket::QTcpSocket;
    bool Ouvido() const
    {
        return isSignalConnected(QMetaMethod::fromSignal(&QTcpSocket::readyRead));
    }
};

void Fechar(QTcpSocket* s)
{
    s->abort();
    s->deleteLater();
}

// Keeps one connection within its limits. A child of the socket, so it lives exactly
// as long as the socket, whatever happens to the socket's signals.
class GuardaConexao : public QObject
{
public:
    // `abertas` counts the connections alive; shared, since the sockets may outlive
    // the listener's members while it is destroyed.
    GuardaConexao(SocketStatus* socket, std::shared_ptr<int> abertas)
        : QObject(socket)
        , m_socket(socket)
        , m_abertas(std::move(abertas))
    {
        ++*m_abertas;
        m_prazo.setSingleShot(true);
        m_prazo.setInterval(kPrazoPedidoMs);
        connect(&m_prazo, &QTimer::timeout, this, [this] { Fechar(m_socket); });
        m_prazo.start();
        // Connected before the HTTP server's own handler, so it runs first.
        connect(socket, &QTcpSocket::readyRead, this, [this] { Chegou(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] {
            // an answer went out: the next request has its own allowance
            m_bytes = 0;
            m_prazo.start();
        });
    }
    ~GuardaConexao() override { --*m_abertas; }

private:
    void Chegou()
    {
        m_bytes += m_socket->bytesAvailable();
        if (m_bytes > kMaxBytesPedido) {
            // Not for the server to read on: it would keep the whole request.
            QObject::disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
            Fechar(m_socket);
            return;
        }
        // Once the server has read this, a request it could not parse leaves the
        // socket without a listener: closed then rather than at the deadline.
        QTimer::singleShot(0, this, [this] {
            if (!m_socket->Ouvido())
                Fechar(m_socket);
        });
    }

    SocketStatus* m_socket;
    std::shared_ptr<int> m_abertas;
    QTimer m_prazo;
    qint64 m_bytes = 0;
};

class OuvinteStatus : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descritor) override
    {
        auto* s = new SocketStatus(this);
        if (!s->setSocketDescriptor(descritor)) {
            delete s;
            return;
        }
        if (*m_abertas >= kMaxConexoes) {
            Fechar(s);
            return;
        }
        // What the socket keeps for the server: a little more than a request may hold.
        s->setReadBufferSize(2 * kMaxBytesPedido);
        new GuardaConexao(s, m_abertas);
        addPendingConnection(s);
    }

private:
    std::shared_ptr<int> m_abertas = std::make_shared<int>(0);
};

} // namespace

class EndpointSaude : public QAbstractHttpServer
{
public:
    EndpointSaude(Saude& saude, const OpcoesStatus& opcoes)
        : m_saude(saude)
        , m_opcoes(opcoes)
    {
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
        if (!m_opcoes.chave.isEmpty()
            && !AutorizacaoConfere(
                pedido.value(QByteArrayLiteral("authorization")), m_opcoes.chave)) {
            r.write(QByteArrayLiteral("Chave ausente ou errada.\n"),
                { { "Content-Type", "text/plain; charset=utf-8" },
                    { "WWW-Authenticate", "Bearer" } },
                QHttpServerResponder::StatusCode::Unauthorized);
            return true;
        }
        if (pedido.method() != QHttpServerRequest::Method::Get) {
            r.write(QByteArrayLiteral("Somente GET.\n"),
                { { "Content-Type", "text/plain; charset=utf-8" }, { "Allow", "GET" } },
                QHttpServerResponder::StatusCode::MethodNotAllowed);
            return true;
        }
        const QString caminho = pedido.url().path();
        if (caminho == QLatin1String("/metrics")) {
            r.write(TextoMetricas(Foto()), { { "Content-Type", kTipoMetricas } });
        } else if (caminho == QLatin1String("/saude")) {
            r.write(JsonSaude(Foto()), { { "Content-Type", "application/json" } });
        } else if (caminho == QLatin1String("/tela.jpg") && m_opcoes.tela) {
            ResponderTela(r, socket);
        } else {
            r.write(QByteArrayLiteral("Caminhos: /metrics e /saude.\n"),
                { { "Content-Type", "text/plain; charset=utf-8" } },
                QHttpServerResponder::StatusCode::NotFound);
        }
        return true;
    }

    void missingHandler(const QHttpServerRequest& pedido, QTcpSocket* socket) override
    {
        makeResponder(pedido, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    void ResponderTela(QHttpServerResponder& r, QTcpSocket* socket)
    {
        // Without a key only this PC may see the screen: names are on it.
        if (m_opcoes.chave.isEmpty() && !socket->peerAddress().isLoopback()) {
            r.write(QByteArrayLiteral("A imagem da tela exige [Recursos] StatusChave.\n"),
                { { "Content-Type", "text/plain; charset=utf-8" } },
                QHttpServerResponder::StatusCode::Forbidden);
            return;
        }
        if (m_jpeg.isEmpty() || m_idadeJpeg.elapsed() >= qint64(kSegundosEntreTelas) * 1000) {
            // The display paints it; the scaling and encoding happen here.
            const QImage tela = m_opcoes.tela->Pedir(kPrazoTelaMs);
            if (!tela.isNull()) {
                m_jpeg = JpegTela(tela);
                m_idadeJpeg.start();
            }
        }
        if (m_jpeg.isEmpty()) {
            r.write(QByteArrayLiteral("A tela não respondeu.\n"),
                { { "Content-Type", "text/plain; charset=utf-8" } },
                QHttpServerResponder::StatusCode::ServiceUnavailable);
            return;
        }
        r.write(m_jpeg,
            { { "Content-Type", "image/jpeg" }, { "Cache-Control", "no-store" },
                { "Age", QByteArray::number(m_idadeJpeg.elapsed() / 1000) } });
    }

    FotoSaude Foto() const
    {
        FotoSaude f = m_saude.Foto();
        f.memoriaResidenteBytes = ResidentMemoryBytes();
        return f;
    }

    Saude& m_saude;
    OpcoesStatus m_opcoes;
    QByteArray m_jpeg; // the last picture served
    QElapsedTimer m_idadeJpeg;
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
    m_linha->quit();
    // A request waiting for the picture (the display may be gone) ends at once.
    if (m_opcoes.tela)
        m_opcoes.tela->Liberar();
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
