#pragma once
// The optional status endpoint: answers GET /metrics (text exposition format) and
// GET /saude (JSON) from the health registry, in a thread of its own so that no
// client, however many or slow, holds up the display. It reads the registry and
// nothing else.
//
// What it refuses, cheaply: any method but GET (405), any other path (404); a request
// larger than kMaxBytesPedido or one it cannot parse (closed without reading on); a
// connection that has not finished a request kPrazoPedidoMs after it opened or after
// its last answer (closed); connections beyond kMaxConexoes at once (closed at once).
#include "saude/EnderecoStatus.h"

#include <QString>
#include <memory>

class QThread;
class Saude;
class EndpointSaude;

inline constexpr int kMaxBytesPedido = 8 * 1024;
inline constexpr int kPrazoPedidoMs = 5000;
inline constexpr int kMaxConexoes = 32;

class ServidorStatus
{
public:
    explicit ServidorStatus(Saude& saude);
    ~ServidorStatus(); // closes every connection and ends the thread
    ServidorStatus(const ServidorStatus&) = delete;
    ServidorStatus& operator=(const ServidorStatus&) = delete;

    // Listens on `endereco` (port 0: any free one). False, with the reason in
    // `sErro`, when the address cannot be bound; then nothing listens.
    bool Iniciar(const EnderecoStatus& endereco, QString* sErro = nullptr);
    // The port it listens on; 0 while it does not.
    quint16 Porta() const { return m_porta; }

private:
    Saude& m_saude;
    std::unique_ptr<QThread> m_linha;
    EndpointSaude* m_endpoint = nullptr; // lives in m_linha
    quint16 m_porta = 0;
};

// The panel's endpoint as its settings ask: `sConfig` is the value of [Recursos]
// Status (empty: none, nothing listens). Every outcome is one line in the event log;
// an address that is invalid or cannot be bound leaves the panel without the
// endpoint, and nothing else changes.
std::unique_ptr<ServidorStatus> IniciarStatusConfigurado(const QString& sConfig, Saude& saude);
