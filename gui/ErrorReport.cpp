#include "gui/ErrorReport.h"

#include "gui/Boxes.h"
#include "common/Exceptions.h"

#include <QString>

void HandleException(std::exception_ptr e)
{
    if (!e)
        return;
    try {
        std::rethrow_exception(e);
    } catch (const EHalt&) {
        throw;
    } catch (const Exception& ex) {
        Boxes::Error(ex.Message());
    } catch (const std::exception& ex) {
        Boxes::Error(QString::fromUtf8(ex.what()));
    } catch (...) {
        Boxes::Error(QStringLiteral("Erro desconhecido"));
    }
}
