#pragma once
// Makes a new call hard to miss, as the panel's optional features ask: speaks it once
// the alert has finished, and lets the big number and its name line blink for the
// first seconds. Owned by the panel; the decisions are in Anuncio.h and Destaque.h.
#include "common/Recursos.h"
#include "panel/Anuncio.h"

#include <QDateTime>
#include <QObject>
#include <QPalette>
#include <functional>
#include <memory>
#include <optional>

class Locutor;
class QLabel;
class QTimer;

class AnuncioChamada : public QObject
{
    Q_OBJECT
public:
    using Relogio = std::function<QDateTime()>;

    // `numero` and `nome` are the labels that stand out; `relogio` tells the time.
    AnuncioChamada(QLabel* numero, QLabel* nome, Relogio relogio, QObject* parent = nullptr);
    ~AnuncioChamada() override;

    void setRecursos(const Recursos& r) { m_recursos = r; }
    const Recursos& recursos() const { return m_recursos; }
    // The voice used from now on (null: silent). Any sentence being read stops.
    void setLocutor(std::unique_ptr<Locutor> locutor);
    Locutor* locutor() const { return m_locutor.get(); }

    // After a poll: whether the big slot shows a call, its SEN_SEQ, number and
    // information line, and whether its alert has just been started. `nova`, when
    // given, says whether the call is announced (calls shown one at a time decide it
    // themselves); otherwise a SEN_SEQ other than the last one is new.
    void AposConsulta(bool existe, int32_t seq, const QString& senha, const QString& infAdicional,
        bool alertaIniciado, std::optional<bool> nova = std::nullopt);
    // A notification of the alert player: whether it plays again, and whether the
    // playback ended by itself (rather than being stopped by a newer call).
    void AvisoDoAlerta(bool tocarDeNovo, bool fimProprio);
    // The alert of the new call could not start: its sentence is spoken now.
    void AlertaFalhou();

    // Makes the highlight the first filter of the two labels to see their events (the
    // last one installed runs first), so that its block is painted under whatever
    // draws their text.
    void FiltrarPorUltimo();
    // Called for each new call announced (for the health figures).
    std::function<void()> aoExibir;

    bool emDestaque() const;
    // A sentence waits for the alert's end or is being read.
    bool falando() const;
    const QString& falaPendente() const { return m_falaPendente; }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void Falar(const QString& texto);
    void AtualizarDestaque();
    void AplicarAparencia(bool invertida);

    QLabel* m_numero;
    QLabel* m_nome;
    Relogio m_relogio;
    Recursos m_recursos;
    std::unique_ptr<Locutor> m_locutor;
    EstadoNovidade m_novidade;
    QString m_falaPendente;

    QTimer* m_pisca = nullptr;
    QDateTime m_inicioDestaque;
    bool m_invertida = false;
    QPalette m_paletaNumero;
    QPalette m_paletaNome;
};
