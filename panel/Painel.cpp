#include "panel/Painel.h"

#include "common/Caminhos.h"
#include "common/Environment.h"
#include "common/Recursos.h"
#include "common/untFuncoes.h"
#include "controls/ZabrelOfficeImage.h"
#include "gui/SeguidorTela.h"
#include "panel/AnuncioChamada.h"
#include "panel/AvisoResolucao.h"
#include "panel/MidiaSegura.h"
#include "platform/Locutor.h"

#include <memory>

namespace
{

// The window first takes what it draws by, so that the controller's highlight filter
// goes after the window's own ones.
TfrmPainelSenha& Preparada(TfrmPainelSenha& janela, const CadastroPainel& cadastro)
{
    // no colour at all (a registration not read from the database) keeps the white
    // the labels start with
    if (!cadastro.sPNL_CORFONTETEXTO.isEmpty())
        janela.AplicarCorFonte(cadastro.sPNL_CORFONTETEXTO);
    // media copied from Windows keep whatever letter case they had there; a name that
    // would leave its media folder gives no path at all
    janela.imgBackground()->setPicture(CarregarFundo(LocalizarSemCaixa(
        CaminhoMidiaSeguro(Env::exeDir(), QStringLiteral("Imagem"), cadastro.sPNL_IMAGEM))));
    janela.setRecursos(cadastro.recursos);
    return janela;
}

} // namespace

Painel::Painel(OrigemConsulta& origem, const CadastroPainel& cadastro, ObservadorPainel* observador)
    : controle(Preparada(janela, cadastro), origem, cadastro, observador)
{
    QObject::connect(&janela, &TfrmPainelSenha::CantoEsquerdoClicado, &controle,
        &ControladorPainel::CantoEsquerdo);
    QObject::connect(&janela, &TfrmPainelSenha::CantoDireitoClicado, &controle,
        &ControladorPainel::CantoDireito);
    QObject::connect(
        &janela, &TfrmPainelSenha::Fechada, &controle, &ControladorPainel::JanelaFechada);
    if (observador) {
        QObject::connect(&janela, &TfrmPainelSenha::TelaMudou, &janela,
            [observador](const InformeTela& tela) { observador->TelaMudou(tela); });
        QObject::connect(&janela, &TfrmPainelSenha::Pintada, &janela,
            [observador] { observador->TelaPintada(); });
    }
}

std::unique_ptr<Painel> TfrmPainelSenha::ExibirForm(OrigemConsulta& origem,
    const CadastroPainel& cadastro, ObservadorPainel* observador,
    const std::function<void(Painel&)>& aoCriar)
{
    // ---- the screen the panel covers ([Recursos] Tela=), followed while it changes
    auto seguidor = std::make_unique<SeguidorTela>(cadastro.recursos.sTela);
    AvisarResolucao(seguidor->geometria().size(), cadastro.recursos.bSemOperador);
    auto painel = std::make_unique<Painel>(origem, cadastro, observador);
    painel->janela.CobrirTela(seguidor->geometria());
    QObject::connect(seguidor.get(), &SeguidorTela::GeometriaMudou, &painel->janela,
        &TfrmPainelSenha::CobrirTela);
    QObject::connect(seguidor.get(), &SeguidorTela::AusenciaMudou, &painel->janela,
        &TfrmPainelSenha::MarcarTelaAusente);
    // followed for as long as the window lives
    seguidor->setParent(&painel->janela);
    seguidor.release();
    // ---- end of the screen's wiring

    if (cadastro.recursos.bVoz) {
        // The speech engine takes seconds to list its voices: it starts on a thread of
        // its own and speaks from the first call after it is ready.
        AnuncioChamada* anuncio = painel->controle.anuncio();
        CriarLocutorSemEsperar(
            anuncio, [anuncio](std::unique_ptr<Locutor> l) { anuncio->setLocutor(std::move(l)); });
    }
    if (aoCriar)
        aoCriar(*painel);
    painel->controle.ConsultaInicial();

    painel->janela.show();
    painel->controle.Iniciar();
    return painel;
}
