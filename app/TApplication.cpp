#include "app/TApplication.h"

#include "common/Exceptions.h"
#include "gui/ErrorReport.h"

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        try {
            HandleException(std::current_exception());
        } catch (const EHalt&) {
            // A halt cannot unwind through the event loop: end the loops instead.
            exit(0);
        }
        return false;
    }
}
