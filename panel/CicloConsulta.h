#pragma once
// The panel's poll cycle: the one-second timer, the request to the source and its
// deadline. Each poll ends in one value, DesfechoConsulta (its rows, or how it failed,
// and how long it took), handed over by Consultou; the cycle neither shows it nor
// tells anyone about it. The panel's controller (ControladorPainel::Consultou) turns
// it into what the window shows and what the operator or the log is told.
// The GUI thread never waits in it: the answer comes later, or at once from a source
// that has it at hand.
#include "panel/OrigemConsulta.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

class QEventLoop;
class QTimer;

// How one poll ended.
struct DesfechoConsulta {
    enum class Tipo {
        Respondeu, // the rows (none is an answer too)
        Recusou, // the engine refused the query, or the link is gone: `codigo`, `texto`
        Falhou, // an error of another kind (client side, the request never left): `erro`
        PrazoPassou, // no answer in time: `texto` says so
    };
    Tipo tipo = Tipo::Respondeu;
    std::vector<LinhaSenha> linhas; // newest first
    FalhaConsulta falha = FalhaConsulta::Nenhuma; // as the health figures count it
    int32_t codigo = 0; // the engine's error code; 0 when the engine did not answer
    QString texto; // the engine's message, the deadline's text, or the error's text
    bool bErroDeChave = false; // a unique or foreign key code
    std::exception_ptr erro; // Falhou: the error as raised
    qint64 msDuracao = 0; // from the request to the answer or the deadline

    bool respondeu() const { return tipo == Tipo::Respondeu; }
    static DesfechoConsulta De(ResultadoConsulta resultado, qint64 msDuracao);
};

class CicloConsulta : public QObject
{
    Q_OBJECT
public:
    explicit CicloConsulta(OrigemConsulta& origem, QObject* parent = nullptr);
    ~CicloConsulta() override;

    // The poll timer (kIntervaloMs, off at creation).
    QTimer* timer() const { return m_timer; }
    static constexpr int kIntervaloMs = 1000;
    void setSql(const QString& s) { m_sSQL = s; }
    void setPrazo(int iMs);
    int prazo() const { return m_iPrazoMs; }

    // One tick: asks the source and returns. An answer given at once is handed over
    // here, a later one when it comes. A tick while a request is under way is skipped.
    // The timer is switched on again once the handing over returned (a box it opens
    // keeps the timer off until it closes), or once the deadline passed.
    void Tique();
    // The first tick of the start: waits for the answer (at most the deadline) with
    // the event loop running, then hands it over. Raises EHalt when the application is
    // asked to quit meanwhile.
    void TiqueEsperando();

signals:
    // Each poll as it ends, once.
    void Consultou(const DesfechoConsulta& desfecho);
    // A tick skipped: the request before it is still within its deadline.
    void TiquePulado();

private:
    void Consultar(bool bEsperar);
    void Respondeu(uint64_t iPedido, ResultadoConsulta resultado);
    void PrazoPassou();
    void Entregar(ResultadoConsulta resultado);
    void Concluir(DesfechoConsulta desfecho);

    OrigemConsulta& m_origem;
    QTimer* m_timer;
    QTimer* m_tmrPrazo;
    QString m_sSQL;
    int m_iPrazoMs = 10000;
    uint64_t m_iPedido = 0; // the cycle's own count of its polls
    OrigemConsulta::Pedido m_pedidoOrigem = 0; // the source's handle of the one under way
    bool m_bPendente = false;
    qint64 m_msInicioPedido = 0;
    // While an answer is awaited where it was asked for: where it goes.
    std::optional<DesfechoConsulta>* m_respostaEsperada = nullptr;
    QEventLoop* m_loopEspera = nullptr;
};
