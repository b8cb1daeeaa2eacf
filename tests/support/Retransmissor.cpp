/*
 * Copies bytes both ways between each accepted client and a server connection opened for it.
 * NovaConexao makes the pair and links its signals to Passar, which leaves the bytes unread while
 * the relay is silent or the target is not connected.
 */
#include "support/Retransmissor.h"

Retransmissor::Retransmissor(QString hostDestino, quint16 portaDestino)
    : m_host(std::move(hostDestino))
    , m_porta(portaDestino)
{
    connect(&m_servidor, &QTcpServer::newConnection, this, &Retransmissor::NovaConexao);
}

bool Retransmissor::Iniciar()
{
    // Port 0 lets the system choose, so Porta() has the real number after this call.
    return m_servidor.listen(QHostAddress::LocalHost, 0);
}

void Retransmissor::NovaConexao()
{
    while (QTcpSocket* cliente = m_servidor.nextPendingConnection()) {
        auto* servidor = new QTcpSocket(this);
        cliente->setParent(this);
        servidor->connectToHost(m_host, m_porta);
        m_pares.append(Par { cliente, servidor });
        connect(cliente, &QTcpSocket::readyRead, this, [=, this] { Passar(cliente, servidor); });
        connect(servidor, &QTcpSocket::readyRead, this, [=, this] { Passar(servidor, cliente); });
        // The client may send before the server side is connected. readyRead does not repeat for
        // those waiting bytes, so the connection itself moves them on.
        connect(servidor, &QTcpSocket::connected, this, [=, this] { Passar(cliente, servidor); });
        connect(cliente, &QTcpSocket::disconnected, servidor, &QTcpSocket::disconnectFromHost);
        connect(servidor, &QTcpSocket::disconnected, cliente, &QTcpSocket::disconnectFromHost);
    }
}

void Retransmissor::Passar(QTcpSocket* de, QTcpSocket* para)
{
    // Silent: the bytes wait in the socket, as on a cable that carries nothing.
    if (m_silencioso || para->state() != QAbstractSocket::ConnectedState)
        return;
    if (de->bytesAvailable() > 0)
        para->write(de->readAll());
}

void Retransmissor::Retomar()
{
    m_silencioso = false;
    for (const Par& p : m_pares) {
        // Waiting bytes raise no new readyRead, so both directions are pushed by hand.
        Passar(p.cliente, p.servidor);
        Passar(p.servidor, p.cliente);
    }
}

void Retransmissor::Resetar()
{
    for (const Par& p : m_pares) {
        // abort closes at once and discards unsent data, where disconnectFromHost would write it
        // first.
        p.cliente->abort();
        p.servidor->abort();
    }
    m_pares.clear();
}
