/*
 * Rethrows the captured exception to sort it by type; a null pointer is ignored.
 */
#include "gui/ErrorReport.h"

#include "common/Exceptions.h"
#include "gui/Boxes.h"

#include <QString>

void HandleException(std::exception_ptr e)
{
    if (!e)
        return;
    try {
        std::rethrow_exception(e);
    } catch (const EHalt&) {
        throw;
    } catch (...) {
        Boxes::Error(TextoExcecao(std::current_exception()));
    }
}
