#pragma once
// Process entry: application object, data module (runs the start-up sequence), the
// panel, the message loop. Returns the exit code.

// The panel's display operation; main() sets it so that the app library does not
// depend on the panel's.
using PanelEntry = void (*)();
void SetPanelEntry(PanelEntry exibirForm);

int RunVornPainelSenha(int argc, char** argv);
