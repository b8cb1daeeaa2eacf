#pragma once
// The panel as the program runs it: its window and its controller, built together
// from the registration and [Recursos] in this one place and wired to each other.
#include "panel/ControladorPainel.h"
#include "panel/untPainelSenha.h"

#include <functional>

struct Painel {
    // `observador` (none: nobody) hears the health figures and the cycle's decisions.
    Painel(OrigemConsulta& origem, const CadastroPainel& cadastro,
        ObservadorPainel* observador = nullptr);
    Painel(const Painel&) = delete;
    Painel& operator=(const Painel&) = delete;

    TfrmPainelSenha janela;
    // Made after the window it draws on, and gone before it.
    ControladorPainel controle;
};
