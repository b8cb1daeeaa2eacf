#pragma once
// The call alert: the panel's sound, started by the poll for a new call and played
// again at each successful end until the registered count is reached. With an
// operator a failure to start it is raised (the poll's error report); without one it
// goes to the log, each cause once until a play succeeds again.
#include "panel/EstadoConexao.h"

#include <QObject>
#include <QString>
#include <cstdint>

class TMediaPlayer;

class AlertaSonoro : public QObject
{
    Q_OBJECT
public:
    // The player belongs to the window (its hidden component).
    AlertaSonoro(TMediaPlayer* player, QObject* parent = nullptr);

    // Full path of the sound; empty: the panel plays none.
    QString sAlerta;
    int32_t iQtdeCadastro = 0; // the registration's repeat count
    int32_t qtde() const { return iQtdeAlerta; }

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

    TMediaPlayer* Player;
    int32_t iQtdeAlerta = 0;
    bool m_bSemOperador = false;
    AvisoUnico m_aviso;
};
