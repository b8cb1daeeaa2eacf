#include "app/StatusPainel.h"

#include "saude/CapturaTela.h"
#include "saude/ServidorStatus.h"

#include <QImage>
#include <QWidget>
#include <memory>

namespace
{
std::unique_ptr<ServidorStatus>& Servidor()
{
    static std::unique_ptr<ServidorStatus> s;
    return s;
}
} // namespace

void IniciarStatusPainel(const Recursos& recursos, const IdentidadeSaude& identidade)
{
    SaudePainel().DefinirIdentidade(identidade);
    if (!Servidor())
        Servidor() = IniciarStatusConfigurado(
            { recursos.sStatus, recursos.sStatusChave, recursos.bStatusTela }, SaudePainel(),
            &CapturaTelaPainel());
}

void RegistrarJanelaStatus(QWidget* janela)
{
    // One paint of the window into a picture of its size, on the GUI thread.
    CapturaTelaPainel().Definir(janela, [janela] {
        QImage tela(janela->size(), QImage::Format_RGB32);
        janela->render(&tela);
        return tela;
    });
    // Posting to the window stops before its events are dropped with it.
    QObject::connect(janela, &QObject::destroyed, [janela] { CapturaTelaPainel().Limpar(janela); });
}

void EncerrarStatusPainel()
{
    Servidor().reset();
}
