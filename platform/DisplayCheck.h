#pragma once
// Whether the graphical display that Qt is about to open is there. Qt ends the
// process with an abort when it cannot connect to its display, so the start looks
// first and waits instead.
#include <QString>

enum class DisplayState {
    Reachable, // the X server named by DISPLAY accepts a connection
    NotSet, // the X platform would be used and DISPLAY is empty
    NotAnswering, // DISPLAY names a local X server that does not accept connections
    NotChecked, // another platform (offscreen, Wayland), a remote server, Windows
};

// platform: QT_QPA_PLATFORM; display: DISPLAY; wayland: WAYLAND_DISPLAY.
DisplayState CheckDisplay(const QString& platform, const QString& display, const QString& wayland);
// The same for this process's environment.
DisplayState CheckDisplay();
