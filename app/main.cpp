// Process entry: application object, data module (runs the start-up sequence),
// the panel, the message loop.
#include "app/Entry.h"
#include "panel/untPainelSenha.h"

int main(int argc, char** argv)
{
    SetPanelEntry(&TfrmPainelSenha::ExibirForm);
    return RunVornPainelSenha(argc, argv);
}
