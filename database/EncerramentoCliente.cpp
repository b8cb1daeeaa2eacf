/*
 * Stops the Firebird client library; timeout 0 sets no time limit.
 */
#include "EncerramentoCliente.h"

#include <ibase.h>

void EncerrarClienteBanco()
{
    fb_shutdown(0, fb_shutrsn_app_stopped);
}
