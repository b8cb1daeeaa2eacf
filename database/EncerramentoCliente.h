#pragma once
// The database client library keeps threads of its own for the whole process unless it
// is shut down. Called once at the end, after every attachment is closed and every
// thread that used the client has ended, so that the process ends with no thread of
// the library still running (a leak check or an exit handler would otherwise meet one
// half way through its own exit).
void EncerrarClienteBanco();
