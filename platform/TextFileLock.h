#pragma once
// The lock file handle: a text file opened for writing by one holder while readers
// are let in. The open handle is the lock; the OS enforces it.
#include <QString>

class TextFileLock {
public:
    TextFileLock() = default;
    ~TextFileLock(); // closes without deleting (the process end closes handles too)
    TextFileLock(const TextFileLock&) = delete;
    TextFileLock& operator=(const TextFileLock&) = delete;

    // Bind to a file name (no I/O).
    void Assign(const QString& fileName);
    const QString& FileName() const { return m_name; }
    bool IsBound() const { return !m_name.isEmpty(); }
    bool IsOpen() const;
    // Create/truncate exclusively for writing (readers allowed). False when refused.
    bool Rewrite();
    // Write bytes to the buffer / file. False on failure.
    bool Write(const QByteArray& bytes);
    bool Flush();
    // Close, writing out the buffer. False when not open or on failure.
    bool Close();
    // Close and delete while still holding it (POSIX); on Windows close then delete.
    // Returns false when the close failed (nothing deleted).
    bool CloseAndDelete(const QString& fileName);

private:
    QString m_name;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    QByteArray m_buffer;
};
