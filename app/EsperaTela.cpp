/*
 * Holds up start-up while the display cannot be used. EsperarTela checks it again about once a
 * second while it does not answer, and esperarUmSegundo cuts each wait short once the signal
 * handler has set g_parar. The result -1 means start-up may go on; 0 (stopped) and 1 (DISPLAY
 * unset) are exit codes.
 */
#include "app/EsperaTela.h"

#include "common/Registro.h"
#include "platform/AvisoServico.h"
#include "platform/DisplayCheck.h"
#include "platform/Paths.h"

#include <QElapsedTimer>
#include <chrono>
#include <csignal>
#include <thread>

namespace
{

volatile std::sig_atomic_t g_parar = 0;

void pedirParada(int)
{
    g_parar = 1;
}

// Waits one second in small steps; false when a stop was asked for.
bool esperarUmSegundo()
{
    // Ten steps of 100 ms, so a stop is noticed after about a tenth of a second.
    for (int i = 0; i < 10 && !g_parar; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !g_parar;
}

} // namespace

int EsperarTela(int iSegundosSemVariavel)
{
    DisplayState estado = CheckDisplay();
    if (estado == DisplayState::Reachable || estado == DisplayState::NotChecked)
        return -1;

    AbrirArquivoRegistro(PanelLogFile());
    g_parar = 0;
    // The earlier handlers are kept and put back before returning, so this flag catches signals
    // only during the wait.
    auto antesTerm = std::signal(SIGTERM, pedirParada);
    auto antesInt = std::signal(SIGINT, pedirParada);
    const QString display = qEnvironmentVariable("DISPLAY");
    int resultado = -1;
    if (estado == DisplayState::NotSet) {
        const QString texto = QStringLiteral(
            "Sem tela: a variável DISPLAY não está definida. Num serviço do systemd, a sessão "
            "deve rodar \"systemctl --user import-environment DISPLAY XAUTHORITY PDVZABREL_DIR\" "
            "antes de iniciá-lo");
        RegistrarEvento(texto);
        AvisarServicoEstado(QStringLiteral("Sem tela: DISPLAY não definida"));
        resultado = 1;
        // DISPLAY is not read again here: the wait only delays the end with 1, and a stop during
        // it gives 0 instead.
        for (int s = 0; s < iSegundosSemVariavel; ++s) {
            if (!esperarUmSegundo()) {
                resultado = 0;
                break;
            }
        }
    } else {
        RegistrarEvento(
            QStringLiteral("Aguardando a tela %1: o servidor gráfico não responde").arg(display));
        AvisarServicoEstado(QStringLiteral("Aguardando a tela %1").arg(display));
        QElapsedTimer espera;
        espera.start();
        while (estado == DisplayState::NotAnswering) {
            if (!esperarUmSegundo()) {
                resultado = 0;
                break;
            }
            estado = CheckDisplay();
        }
        // Still -1 when the loop ended because the display's state changed, not because of a stop.
        if (resultado < 0) {
            // Adding 500 before the division rounds to the nearest second: 2600 ms is logged as 3.
            RegistrarEvento(QStringLiteral("Tela %1 disponível após %2 s")
                                .arg(display)
                                .arg((espera.elapsed() + 500) / 1000));
            AvisarServicoEstado(QStringLiteral("Iniciando"));
        }
    }
    std::signal(SIGTERM, antesTerm);
    std::signal(SIGINT, antesInt);
    if (resultado >= 0)
        RegistrarEvento(QStringLiteral("Fim (código de saída %1)").arg(resultado));
    return resultado;
}
