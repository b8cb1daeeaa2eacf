/*
 * Plays one sound file as a repeating sequence. Iniciar opens it and starts the first play;
 * Notificar, run at each notification of the player, asks DecidirNotificacao whether to play again
 * and keeps the count between plays. The operator mode decides where errors go: to
 * HandleException, or through AvisarFalha to aoProblema and the log.
 */
#include "panel/AlertaSonoro.h"

#include "common/Exceptions.h"
#include "common/Registro.h"
#include "gui/ErrorReport.h"
#include "panel/DecisaoConsulta.h"
#include "platform/MediaPlayer.h"

AlertaSonoro::AlertaSonoro(TMediaPlayer* player, QObject* parent)
    : QObject(parent)
    , m_player(player)
{
    m_player->OnError = &HandleException;
}

void AlertaSonoro::setSemOperador(bool b)
{
    m_bSemOperador = b;
    if (!b) {
        m_player->OnError = &HandleException;
        return;
    }
    // An error of the alert's notification goes to the log, never to a box.
    m_player->OnError = [this](std::exception_ptr e) { AvisarFalha(TextoExcecao(e).simplified()); };
}

void AlertaSonoro::Iniciar()
{
    m_player->Close();
    m_player->Visible = false;
    m_player->FileName = m_sAlerta;
    m_player->Open();
    // Set before Play, since this first play counts as one of the sequence; a sequence cut short
    // leaves no count behind.
    m_iQtde = 1;
    m_player->Play();
}

bool AlertaSonoro::IniciarSemOperador()
{
    try {
        Iniciar();
        return true;
    } catch (...) {
        AvisarFalha(TextoExcecao(std::current_exception()).simplified());
    }
    return false;
}

void AlertaSonoro::AvisarFalha(const QString& sCausa)
{
    if (aoProblema)
        aoProblema(); // every time; the log only once
    if (m_aviso.Novo(sCausa))
        RegistrarEvento(
            QStringLiteral("Alerta sonoro ") + m_sAlerta + QStringLiteral(": ") + sCausa);
}

AlertaSonoro::Fim AlertaSonoro::Notificar()
{
    const TMPNotifyValues v = m_player->NotifyValue();
    if (m_bSemOperador) {
        if (v == TMPNotifyValues::nvSuccessful)
            m_aviso.Limpar();
        else if (v == TMPNotifyValues::nvFailure)
            AvisarFalha(QStringLiteral("o dispositivo de áudio não tocou o som"));
    } else if (v == TMPNotifyValues::nvFailure && aoProblema) {
        aoProblema();
    }
    const DecisaoNotificacao d
        = DecidirNotificacao(m_iQtde, m_iQtdeCadastro, v == TMPNotifyValues::nvSuccessful);
    m_iQtde = d.iQtdeAlerta;
    if (d.tocarDeNovo)
        m_player->Play();
    // Any value but success or failure leaves terminou false, so a play that was cut does not
    // release a waiting sentence.
    return { d.tocarDeNovo, v == TMPNotifyValues::nvSuccessful || v == TMPNotifyValues::nvFailure };
}
