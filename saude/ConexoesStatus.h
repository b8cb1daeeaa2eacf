#pragma once
// The endpoint's connections and their limits, kept by the listener before the HTTP
// server sees a connection: how many at once, how many from one address, how long one
// may take to finish a request and how long it may live at all.
#include <QTcpServer>
#include <memory>

class QTcpSocket;

inline constexpr int kMaxBytesPedido = 8 * 1024;
inline constexpr int kPrazoPedidoMs = 5000;
inline constexpr int kMaxConexoes = 32;
// From one address: a quarter of the connections, so that one host (a script gone
// wrong, a browser left open) cannot take the slots a scrape needs.
inline constexpr int kMaxConexoesPorEndereco = 8;
// A connection is closed this long after it opened, whatever it is doing: no client
// keeps a slot forever by asking often enough. Clients reconnect by themselves.
inline constexpr int kVidaConexaoMs = 30000;

class OuvinteStatus : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;
    struct Contagem;

protected:
    void incomingConnection(qintptr descritor) override;

private:
    // Shared with each connection's guard, since the sockets may outlive the listener
    // while the endpoint is destroyed.
    std::shared_ptr<Contagem> m_contagem;
};

// Closes `socket` once the answer just written has gone out, after the HTTP server is
// done with the request: an answer that refuses a request does not keep the connection.
void FecharAposResposta(QTcpSocket* socket);
