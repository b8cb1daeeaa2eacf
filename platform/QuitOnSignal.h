#pragma once
// Lets the system's stop request (SIGTERM, SIGINT, SIGHUP) end the program through
// its normal shutdown: every event loop is left, the panel is destroyed and the data
// module releases the terminal lock. Installed after the database connection is
// open, because the database client library puts its own handlers on these signals
// (it would shut the attachments and leave the program running).
class QObject;

void InstallQuitOnSignal(QObject* parent);

// A stop request caught but not yet handled (its signal came before the event loop
// ran) is handled now: logged, and every running loop left. True when one was handled
// now, or handled earlier while no event loop ran (the application's loop forgets
// such a request when it starts): the caller then stops.
bool AtenderParadaPendente();
// How many stop requests have been handled so far: whoever waits in a box of its own
// can tell that one came meanwhile.
int PedidosDeParada();
