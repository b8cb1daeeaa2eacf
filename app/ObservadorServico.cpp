#include "app/ObservadorServico.h"

#include "common/Saude.h"
#include "platform/AvisoServico.h"

void ObservadorServico::ConsultaTerminou(qint64 iMsDuracao, FalhaConsulta falha)
{
    SaudePainel().RegistrarConsulta(iMsDuracao, falha);
    SaudePainel().DefinirEstado(
        falha == FalhaConsulta::Nenhuma ? EstadoPainel::Exibindo : EstadoPainel::ConexaoPerdida);
}

void ObservadorServico::Decidiu(DecisaoCiclo, bool bChamadasAtuais)
{
    // Sent only when it changes. Calls the platform keeps off the screen are not shown,
    // whatever the poll found: the status line says what the health report says.
    AvisarServicoConsulta(
        bChamadasAtuais, SaudePainel().EstadoAtual() != EstadoPainel::JanelaNaoExposta);
}

void ObservadorServico::Vivo()
{
    AvisarServicoVivo();
}

void ObservadorServico::Pronto()
{
    AvisarServicoPronto();
}

void ObservadorServico::FaixaMudou(const QString& sTexto, bool bVisivel)
{
    SaudePainel().DefinirFaixa(sTexto, bVisivel);
}

void ObservadorServico::ProblemaAlerta()
{
    SaudePainel().RegistrarProblemaAlerta();
}

void ObservadorServico::ChamadaExibida()
{
    SaudePainel().RegistrarChamadaExibida();
}

void ObservadorServico::TelaMudou(const InformeTela& tela)
{
    SaudePainel().AtualizarTela(tela);
}

void ObservadorServico::TelaPintada()
{
    SaudePainel().AnotarPintura();
}
