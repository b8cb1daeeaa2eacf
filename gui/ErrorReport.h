#pragma once
// The application's error report: the one place where an error is shown in its box,
// be it one no code caught inside the message loop (a click, a save) or one a poll
// reports. The program goes on.
#include <exception>

// Shows the error box for the exception (stop icon, application title, message with a
// full stop added by the rule). EHalt is rethrown: it is not an error.
void HandleException(std::exception_ptr e);
