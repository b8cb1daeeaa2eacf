#pragma once
// The lock file handle: a text file opened for writing by one holder while readers
// are let in. The open handle is the lock; the OS enforces it.
//
// Names are bytes as the platform takes them: the local 8-bit file-name encoding on
// POSIX, UTF-8 on Windows. The header stays free of Qt so that the Windows part can be
// checked with a bare cross compiler.
#include <string>

class TextFileLock
{
public:
    TextFileLock() = default;
    ~TextFileLock(); // closes without deleting (the process end closes handles too)
    TextFileLock(const TextFileLock&) = delete;
    TextFileLock& operator=(const TextFileLock&) = delete;

    // Bind to a file name (no I/O). An open handle is closed first.
    void Assign(const std::string& fileName);
    const std::string& FileName() const { return m_name; }
    bool IsBound() const { return !m_name.empty(); }
    bool IsOpen() const;
    // Create/truncate exclusively for writing (readers allowed). False when refused;
    // the object then stays bound but closed.
    bool Rewrite();
    // Append bytes to the write buffer. False when not open.
    bool Write(const std::string& bytes);
    // Write the buffer out and make it durable. False on failure.
    bool Flush();
    // Close, writing out the buffer. False when not open or on failure.
    bool Close();
    // Close, then delete fileName unless another process holds it. Returns false when
    // the close failed (nothing deleted then); a failed deletion is not reported.
    bool CloseAndDelete(const std::string& fileName);
    // For a lock that could not be completed (its line did not reach the disk): drop
    // the unwritten bytes, then as CloseAndDelete, so no file is left behind.
    bool Discard(const std::string& fileName);

    // Why the last Rewrite, Write or Flush failed, for the log: held by another
    // process (HeldElsewhere), or the system's error as an errno value (EACCES, EROFS,
    // ENOSPC, ...; 0 when unknown). Both are cleared by a Rewrite that succeeds.
    bool HeldElsewhere() const { return m_heldElsewhere; }
    int LastError() const { return m_error; }

private:
    bool writeBuffer();

    std::string m_name;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    std::string m_buffer;
    bool m_heldElsewhere = false;
    int m_error = 0;
};
