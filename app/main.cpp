// Process entry: application object, data module (runs the start-up sequence),
// the panel, the message loop (app/Entry.cpp).
#include "app/Entry.h"
#include "app/EsperaTela.h"
#include "common/Versao.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (PedeVersao(argc, argv)) {
        std::puts(TextoVersao(kNomePrograma).toUtf8().constData());
        return 0;
    }
    if (const int saida = EsperarTela(); saida >= 0)
        return saida;
    return RunVornPainelSenha(argc, argv);
}
