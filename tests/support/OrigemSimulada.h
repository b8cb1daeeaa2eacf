#pragma once
// The one stand-in poll source of the tests: answers at once, later (after a delay,
// or when the test says so), never, or fails by kind. It counts requests, requests
// in flight and cancellations, and can hand a held answer over after its request was
// given up, to check that a late answer is ignored.
#include "panel/OrigemConsulta.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <functional>

class OrigemSimulada : public OrigemConsulta
{
public:
    enum class Modo {
        Agora, // inside Pedir
        Depois, // after iAtrasoMs (0: when Responder is called)
        Nunca, // held until Responder, as a call on a silent link
    };

    Modo modo = Modo::Agora;
    int iAtrasoMs = 0;
    // What each request gets: gerar(sql) when set, else `resposta`. What gerar raises
    // comes back as the answer's failure.
    std::function<ResultadoConsulta(const QString&)> gerar;
    ResultadoConsulta resposta;

    // The answers from now on fail with that kind (an engine error needs a code).
    void Falhar(FalhaConsulta tipo, int32_t codigo = 0, const QString& mensagem = {});
    // The answers from now on carry these rows.
    void Linhas(std::vector<LinhaSenha> linhas);
    // The answers from now on carry these calls, newest first, SEN_SEQ counting down
    // from `seq`; the newest carries `nome`.
    void Mostrar(int32_t seq, const QStringList& senhas, const QString& nome = {});
    // Every answer from now on brings a newer call: five rows, the newest numbered
    // seq + 1, seq + 2, ..., each carrying `nome`.
    void ChamadaNovaACadaPedido(int32_t seq = 100, const QString& nome = {});

    Pedido Pedir(const QString& sSQL, Resposta resposta) override;
    void Cancelar(Pedido pedido) override;

    // Hands the oldest held answer over (also one whose request was given up). False
    // when none is held.
    bool Responder();

    // Pedir raises, as a source that cannot send (no worker, no memory).
    bool falharPedido = false;

    int pedidos = 0; // requests made
    int cancelamentos = 0; // Cancelar calls
    int maxEmCurso = 0; // the most requests ever in flight at once
    int emCurso() const { return m_emCurso; }
    QString ultimoSQL;

private:
    struct Retida {
        Pedido pedido = 0;
        ResultadoConsulta resultado;
        Resposta resposta;
        bool cancelada = false;
    };
    ResultadoConsulta Gerar(const QString& sSQL);
    std::deque<Retida> m_retidas;
    int m_emCurso = 0;
    Pedido m_iUltimo = 0;
    QObject m_contexto; // delayed answers die with the stand-in
};
