#pragma once
// Before the application object exists: waits for the graphical display instead of
// letting Qt abort without it (a kiosk service started before its X server would be
// restarted over and over).

// Returns when the display answers (or cannot be checked). Without DISPLAY at all,
// waiting cannot help this process (the environment is fixed at start): it says so
// in the log, waits iSegundosSemVariavel seconds so that a service manager restarts
// it calmly with its current environment, and gives the exit code 1. A stop request
// while waiting gives 0. Otherwise -1: go on.
int EsperarTela(int iSegundosSemVariavel = 30);
