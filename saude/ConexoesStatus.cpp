#include "saude/ConexoesStatus.h"

#include <QHash>
#include <QHostAddress>
#include <QMetaMethod>
#include <QTcpSocket>
#include <QTimer>

struct OuvinteStatus::Contagem {
    int total = 0;
    QHash<QHostAddress, int> porEndereco;
};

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

// One host, however it reached a dual-stack listener.
QHostAddress Endereco(const QTcpSocket& s)
{
    bool bIPv4 = false;
    const quint32 v4 = s.peerAddress().toIPv4Address(&bIPv4);
    return bIPv4 ? QHostAddress(v4) : s.peerAddress();
}

// Keeps one connection within its limits. A child of the socket, so it lives exactly
// as long as the socket, whatever happens to the socket's signals.
class GuardaConexao : public QObject
{
public:
    GuardaConexao(SocketStatus* socket, std::shared_ptr<OuvinteStatus::Contagem> contagem,
        QHostAddress endereco)
        : QObject(socket)
        , m_socket(socket)
        , m_contagem(std::move(contagem))
        , m_endereco(std::move(endereco))
    {
        ++m_contagem->total;
        ++m_contagem->porEndereco[m_endereco];
        m_prazo.setSingleShot(true);
        m_prazo.setInterval(kPrazoPedidoMs);
        connect(&m_prazo, &QTimer::timeout, this, [this] { Fechar(m_socket); });
        m_prazo.start();
        m_vida.setSingleShot(true);
        m_vida.setInterval(kVidaConexaoMs);
        connect(&m_vida, &QTimer::timeout, this, [this] { Fechar(m_socket); });
        m_vida.start();
        // Connected before the HTTP server's own handler, so it runs first.
        connect(socket, &QTcpSocket::readyRead, this, [this] { Chegou(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] {
            // an answer went out: the next request has its own allowance
            m_bytes = 0;
            m_prazo.start();
        });
        // Closed by either side: the slot is free once the socket is gone.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
    ~GuardaConexao() override
    {
        --m_contagem->total;
        if (--m_contagem->porEndereco[m_endereco] <= 0)
            m_contagem->porEndereco.remove(m_endereco);
    }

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
    std::shared_ptr<OuvinteStatus::Contagem> m_contagem;
    QHostAddress m_endereco;
    QTimer m_prazo; // to finish the request under way
    QTimer m_vida; // to the end of the connection
    qint64 m_bytes = 0;
};

} // namespace

void OuvinteStatus::incomingConnection(qintptr descritor)
{
    if (!m_contagem)
        m_contagem = std::make_shared<Contagem>();
    auto* s = new SocketStatus(this);
    if (!s->setSocketDescriptor(descritor)) {
        delete s;
        return;
    }
    QHostAddress endereco = Endereco(*s);
    if (m_contagem->total >= kMaxConexoes
        || m_contagem->porEndereco.value(endereco) >= kMaxConexoesPorEndereco) {
        Fechar(s);
        return;
    }
    // What the socket keeps for the server: a little more than a request may hold.
    s->setReadBufferSize(2 * kMaxBytesPedido);
    new GuardaConexao(s, m_contagem, std::move(endereco));
    addPendingConnection(s);
}

void FecharAposResposta(QTcpSocket* socket)
{
    QMetaObject::invokeMethod(
        socket, [socket] { socket->disconnectFromHost(); }, Qt::QueuedConnection);
}
