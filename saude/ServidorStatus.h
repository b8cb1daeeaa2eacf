#pragma once
// The optional status endpoint: answers GET /metrics (text exposition format) and
// GET /saude (JSON) from the health registry, in a thread of its own so that no
// client, however many or slow, holds up the display. It reads the registry and,
// when asked to, the picture of the screen (GET /tela.jpg).
//
// With a key, every request must carry "Authorization: Bearer <key>" (401 otherwise),
// checked before anything else. Without one, the picture goes to loopback peers only.
//
// What it refuses, cheaply: any method but GET (405), any other path (404); each
// refusal closes its connection. A request larger than kMaxBytesPedido or one it
// cannot parse (closed without reading on); a connection that has not finished a
// request kPrazoPedidoMs after it opened or after its last answer, or that has lived
// kVidaConexaoMs (closed); connections beyond kMaxConexoes at once, or beyond
// kMaxConexoesPorEndereco from one address (closed at once). See ConexoesStatus.h.
//
// Neither /metrics nor /saude ever waits for the display: the picture is asked of the
// GUI thread and its request answered when it comes, while the endpoint goes on.
#include "saude/ConexoesStatus.h"
#include "saude/EnderecoStatus.h"

#include <QString>
#include <memory>

class CapturaTela;
class QThread;
class Saude;
class EndpointSaude;

// A fresh picture of the screen is asked for at most this often, counted from each
// time one was asked (painted or not); requests in between get the last one, with its
// age in seconds in the header Age, or 503 when there is none.
inline constexpr int kSegundosEntreTelas = 5;
// How long the request that asked for a fresh picture waits for the display to paint
// it; while that paint is still not made, later requests are answered at once.
inline constexpr int kPrazoTelaMs = 2000;

struct OpcoesStatus {
    QByteArray chave; // empty: requests need no key
    CapturaTela* tela = nullptr; // null: /tela.jpg answers 404
};

class ServidorStatus
{
public:
    explicit ServidorStatus(Saude& saude, OpcoesStatus opcoes = {});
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
    OpcoesStatus m_opcoes;
    std::unique_ptr<QThread> m_linha;
    EndpointSaude* m_endpoint = nullptr; // lives in m_linha
    quint16 m_porta = 0;
};

// What [Recursos] asks of the endpoint.
struct ConfigStatus {
    QString sEndereco; // Status: empty, nothing listens
    QString sChave; // StatusChave: empty, none
    bool bTela = false; // StatusTela=1
};

// The panel's endpoint as its settings ask. Every outcome is a line in the event log
// (the key only ever said to be set); an address that is invalid or cannot be bound,
// or a key too short, leaves the panel without the endpoint, and nothing else
// changes. `tela` serves the picture when the settings ask for it.
std::unique_ptr<ServidorStatus> IniciarStatusConfigurado(
    const ConfigStatus& config, Saude& saude, CapturaTela* tela = nullptr);
