#pragma once
// Makes a new call hard to miss, as the panel's optional features ask: speaks it once
// the alert has finished, and asks for the big number and its name line to stand out
// for the first seconds (the window draws that). Owned by the panel's controller; the
// decisions are in Anuncio.h.
#include "common/Recursos.h"
#include "panel/Anuncio.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class Locutor;

class AnuncioChamada : public QObject
{
    Q_OBJECT
public:
    explicit AnuncioChamada(QObject* parent = nullptr);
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

    // Called for each new call announced (for the health figures).
    std::function<void()> aoExibir;
    // Called for each new call announced when it is to stand out, with for how many
    // seconds.
    std::function<void(int)> aoDestacar;

    // A sentence waits for the alert's end or is being read.
    bool falando() const;
    const QString& falaPendente() const { return m_falaPendente; }

private:
    void Falar(const QString& texto);

    Recursos m_recursos;
    std::unique_ptr<Locutor> m_locutor;
    EstadoNovidade m_novidade;
    QString m_falaPendente;
};
