/*
 * Compares the screen with the design's size and, when it falls short in width or height, warns in
 * a message box or, with no operator, in the log.
 */
#include "panel/AvisoResolucao.h"

#include "common/Registro.h"
#include "dialogs/untMensagem.h"
#include "panel/LayoutPainel.h"

bool ResolucaoInsuficiente(QSize tela)
{
    // Strictly below: exactly 1366 x 768 passes, while 1920 x 700 is refused for its height alone.
    return tela.width() < kTamanhoProjeto.width() || tela.height() < kTamanhoProjeto.height();
}

QString TextoResolucaoInsuficiente()
{
    return QStringLiteral("Resolução do monitor deve ser maior ou igual à 1366 X 768.");
}

void AvisarResolucao(QSize tela, bool semOperador)
{
    if (!ResolucaoInsuficiente(tela))
        return;
    if (!semOperador) {
        Mensagem(QStringLiteral("Atenção"), TextoResolucaoInsuficiente(), true, true, true);
        return;
    }
    RegistrarEvento(QStringLiteral("Aviso: %1 A tela tem %2 x %3; o painel inicia assim e ocupa "
                                   "a tela quando ela crescer")
                        .arg(TextoResolucaoInsuficiente())
                        .arg(tela.width())
                        .arg(tela.height()));
}
