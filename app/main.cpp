// Process entry: application object, data module (runs the start-up sequence),
// the panel, the message loop (app/Entry.cpp).
#include "app/Entry.h"

int main(int argc, char** argv)
{
    return RunVornPainelSenha(argc, argv);
}
