#pragma once
// The call alert: the panel's sound, started by the poll for a new call and played
// again at each successful end until the registered count is reached. With an
// operator a failure to start it is raised (the poll's error report); without one it
// goes to the log, each cause once until a play succeeds again.
#include "panel/EstadoConexao.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

class TMediaPlayer;

class AlertaSonoro : public QObject
{
    Q_OBJECT
public:
    // The player belongs to the panel's controller, which owns this alert too.
    AlertaSonoro(TMediaPlayer* player, QObject* parent = nullptr);

    // Full path of the sound; empty: the panel plays none.
    const QString& som() const { return m_sAlerta; }
    void setSom(const QString& s) { m_sAlerta = s; }
    // The registration's repeat count.
    void setQtdeCadastro(int32_t i) { m_iQtdeCadastro = i; }
    // Called at each problem of the sound (for the health figures).
    std::function<void()> aoProblema;

    void setSemOperador(bool b);
    // First play of a sequence; raises when the file cannot be opened.
    void Iniciar();
    // The same without an operator: false when the sound could not start (logged).
    bool IniciarSemOperador();

    // A completion notification of the player.
    struct Fim {
        bool tocarDeNovo = false;
        bool terminou = false; // the play ended (well or not), not stopped
    };
    Fim Notificar();

private:
    void AvisarFalha(const QString& sCausa);

    TMediaPlayer* m_player;
    QString m_sAlerta;
    int32_t m_iQtdeCadastro = 0;
    int32_t m_iQtde = 0;
    bool m_bSemOperador = false;
    AvisoUnico m_aviso;
};
