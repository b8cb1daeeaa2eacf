#include "panel/GestoSaida.h"

#include "common/Registro.h"
#include "dialogs/untConfirmar.h"

void GestoSaida::CantoDireito()
{
    if (bSair && Confirmar(QStringLiteral("Deseja fechar o painel de senha?"), true)) {
        RegistrarEvento(QStringLiteral("Painel fechado pelo gesto de saída"));
        emit Confirmada();
        return;
    }
    bSair = false;
}
