#pragma once
// Process entry: application object, data module (runs the start-up sequence), the
// panel wired to the data module, the message loop. Returns the exit code.

int ExecutarVornPainelSenha(int argc, char** argv);
