/*
 * Asks for confirmation only when the left corner armed the gesture, and logs the exit before
 * emitting the closing signal.
 */
#include "panel/GestoSaida.h"

#include "common/Registro.h"
#include "dialogs/untConfirmar.h"

void GestoSaida::CantoDireito()
{
    if (m_bArmado
        && Confirmar(QStringLiteral("Deseja fechar o painel de senha?"), true,
            m_bSemOperador ? kSegundosConfirmacaoSemOperador : 0)) {
        RegistrarEvento(QStringLiteral("Painel fechado pelo gesto de saída"));
        emit Confirmada();
        return;
    }
    m_bArmado = false;
}
