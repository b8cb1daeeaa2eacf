#pragma once
// Lets the system's stop request (SIGTERM, SIGINT, SIGHUP) end the program through
// its normal shutdown: every event loop is left, the panel is destroyed and the data
// module releases the terminal lock. Installed after the database connection is
// open, because the database client library puts its own handlers on these signals
// (it would shut the attachments and leave the program running).
class QObject;

void InstallQuitOnSignal(QObject* parent);
