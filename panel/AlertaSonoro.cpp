#include "panel/AlertaSonoro.h"

#include "common/Exceptions.h"
#include "common/Registro.h"
#include "common/Saude.h"
#include "gui/ErrorReport.h"
#include "panel/DecisaoConsulta.h"
#include "platform/MediaPlayer.h"

namespace
{

QString TextoDaExcecao(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const Exception& ex) {
        return ex.Message().simplified();
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what()).simplified();
    } catch (...) {
        return QStringLiteral("erro desconhecido");
    }
}

} // namespace

AlertaSonoro::AlertaSonoro(TMediaPlayer* player, QObject* parent)
    : QObject(parent)
    , Player(player)
{
    Player->OnError = &HandleException;
}

void AlertaSonoro::setSemOperador(bool b)
{
    m_bSemOperador = b;
    if (!b) {
        Player->OnError = &HandleException;
        return;
    }
    // An error of the alert's notification goes to the log, never to a box.
    Player->OnError = [this](std::exception_ptr e) { AvisarFalha(TextoDaExcecao(e)); };
}

void AlertaSonoro::Iniciar()
{
    Player->Close();
    Player->Visible = false;
    Player->FileName = sAlerta;
    Player->Open();
    iQtdeAlerta = 1;
    Player->Play();
}

bool AlertaSonoro::IniciarSemOperador()
{
    try {
        Iniciar();
        return true;
    } catch (...) {
        AvisarFalha(TextoDaExcecao(std::current_exception()));
    }
    return false;
}

void AlertaSonoro::AvisarFalha(const QString& sCausa)
{
    SaudePainel().RegistrarProblemaAlerta(); // every time; the log only once
    if (m_aviso.Novo(sCausa))
        RegistrarEvento(QStringLiteral("Alerta sonoro ") + sAlerta + QStringLiteral(": ") + sCausa);
}

AlertaSonoro::Fim AlertaSonoro::Notificar()
{
    const TMPNotifyValues v = Player->NotifyValue();
    if (m_bSemOperador) {
        if (v == TMPNotifyValues::nvSuccessful)
            m_aviso.Limpar();
        else if (v == TMPNotifyValues::nvFailure)
            AvisarFalha(QStringLiteral("o dispositivo de áudio não tocou o som"));
    } else if (v == TMPNotifyValues::nvFailure) {
        SaudePainel().RegistrarProblemaAlerta();
    }
    const DecisaoNotificacao d
        = DecidirNotificacao(iQtdeAlerta, iQtdeCadastro, v == TMPNotifyValues::nvSuccessful);
    iQtdeAlerta = d.iQtdeAlerta;
    if (d.tocarDeNovo)
        Player->Play();
    return { d.tocarDeNovo, v == TMPNotifyValues::nvSuccessful || v == TMPNotifyValues::nvFailure };
}
