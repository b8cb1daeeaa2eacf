// Process entry: application object, data module, and the program's one event loop,
// which runs the start-up sequence and the panel (app/Entry.cpp, app/Programa.cpp).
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
    return ExecutarVornPainelSenha(argc, argv);
}
