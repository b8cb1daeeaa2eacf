#pragma once
// The panel's poll cycle: the one-second timer, the request to the source, its
// deadline, the health of the connection, and what each answer leads to with an
// operator (the poll's error box and the error report) or without one (the status
// strip and the log). It shows nothing itself: the panel's controller turns each
// answer into what the window shows, through VistaConsulta.
// The GUI thread never waits in it: the answer comes later, or at once from a source
// that has it at hand.
#include "panel/EstadoConexao.h"
#include "panel/ObservadorPainel.h"
#include "panel/OrigemConsulta.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

class QEventLoop;
class QTimer;

// What the cycle asks of the display.
class VistaConsulta
{
public:
    virtual ~VistaConsulta() = default;
    // The rows of a poll that answered; may raise (the alert, a bad SEN_SEQ).
    virtual void MostrarConsulta(std::vector<LinhaSenha> linhas) = 0;
    // A poll that failed with an operator: the information line empties and both
    // arrows hide; the slots keep what they had.
    virtual void MostrarRecusa() = 0;
    virtual void MostrarFaixa(const QString& sTexto) = 0;
    virtual void EsconderFaixa() = 0;
};

class CicloConsulta : public QObject
{
    Q_OBJECT
public:
    // Without a source a tick raises.
    CicloConsulta(OrigemConsulta* origem, VistaConsulta& vista, QObject* parent = nullptr);
    ~CicloConsulta() override;

    void setOrigem(OrigemConsulta* origem) { m_origem = origem; }
    // The poll timer (kIntervaloMs, off at creation).
    QTimer* timer() const { return m_timer; }
    static constexpr int kIntervaloMs = 1000;
    const QString& sql() const { return m_sSQL; }
    void setSql(const QString& s) { m_sSQL = s; }
    void setPrazo(int iMs);
    int prazo() const { return m_iPrazoMs; }
    // No boxes while polling: failures show the strip and go to the log.
    void setSemOperador(bool b) { m_bSemOperador = b; }
    bool semOperador() const { return m_bSemOperador; }
    bool pendente() const { return m_bPendente; }

    // One tick: asks the source and returns. An answer given at once is shown here,
    // its errors propagating (with an operator); a later one is shown when it comes,
    // its errors going to the error report. A tick while a request is under way is
    // skipped. The timer is switched on again once the answer is shown, however that
    // ended, or once the deadline passed.
    void Tique();
    // The first tick of the start: waits for the answer (at most the deadline) with
    // the event loop running, then shows it, errors propagating. Raises EHalt when
    // the application is asked to quit meanwhile.
    void TiqueEsperando();

signals:
    // Each poll as it ends: its length from the request to the answer or the
    // deadline, and how it failed.
    void ConsultaTerminou(qint64 iMsDuracao, FalhaConsulta falha);
    // How a tick or an answer ended (every one ends in a decision); bChamadasAtuais:
    // the calls shown are current.
    void Decidiu(DecisaoCiclo decisao, bool bChamadasAtuais);

private:
    void Consultar(bool bEsperar);
    void Respondeu(uint64_t iPedido, ResultadoConsulta resultado);
    void PrazoPassou();
    void Entregar(ResultadoConsulta resultado);
    void RespostaAtrasada(ResultadoConsulta resultado);
    void TratarResposta(ResultadoConsulta resultado);
    // Handles an answer, then reports its decision, also when handling it raised.
    void Decidir(ResultadoConsulta resultado);
    void TratarComOperador(ResultadoConsulta resultado);
    void TratarSemOperador(ResultadoConsulta resultado);
    void TimerDisparou();

    OrigemConsulta* m_origem;
    VistaConsulta& m_vista;
    QTimer* m_timer;
    QTimer* m_tmrPrazo;
    QString m_sSQL;
    int m_iPrazoMs = 10000;
    bool m_bSemOperador = false;
    uint64_t m_iPedido = 0; // the cycle's own count of its polls
    OrigemConsulta::Pedido m_pedidoOrigem = 0; // the source's handle of the one under way
    bool m_bPendente = false;
    bool m_bNoTique = false; // inside the timer's own tick
    bool m_bRespondeu = false; // the latest poll answered
    qint64 m_msInicioPedido = 0;
    // While an answer is awaited where it was asked for: where it goes.
    std::optional<ResultadoConsulta>* m_respostaEsperada = nullptr;
    QEventLoop* m_loopEspera = nullptr;
    EstadoConexao m_conexao;
};
