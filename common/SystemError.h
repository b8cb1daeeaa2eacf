#pragma once
// The operating system's reason for a failed file operation, in Portuguese whatever
// the machine's language, for the panel's log and messages.
#include <QString>

// The text for an errno value ("Permissão negada" for EACCES); the C library's own
// text for values without a Portuguese one; empty for 0.
QString SystemErrorText(int errnoCode);

// 0 when the file can be opened for reading, else the errno of the failure (ENOENT
// for a missing file, EISDIR for a folder, EACCES without the right to read it).
int FileReadError(const QString& path);
