#pragma once
// The application's error report: the one place where an error that no code caught
// inside the message loop (a tick, a click, a save) is shown. The program goes on.
#include <exception>
#include <utility>

// Shows the error box for the exception (stop icon, application title, message with a
// full stop added by the rule). EHalt is rethrown: it is not an error.
void HandleException(std::exception_ptr e);

// Runs f; whatever escapes it goes to HandleException.
template <class F> void Guarded(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}
