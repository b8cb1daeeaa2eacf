// POSIX has no sharing modes, so the lock is an exclusive open-file-description lock
// (F_OFD_SETLK) on the file; network file systems with byte-range locks forward it to
// the file server.
// The name must still lead to the locked file: a holder that unlinked it on release
// and a newcomer that re-created it would otherwise both hold "the" lock.
#include "platform/TextFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr int kAttempts = 5;

bool lockExclusive(int fd)
{
    struct flock fl {
    };
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0; // the whole file
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when name (not followed if it is a link) is the regular file open on fd.
bool nameLeadsTo(const std::string& name, int fd)
{
    struct stat byFd {
    };
    struct stat byName {
    };
    if (::fstat(fd, &byFd) != 0 || ::lstat(name.c_str(), &byName) != 0)
        return false;
    return S_ISREG(byFd.st_mode) && byFd.st_dev == byName.st_dev && byFd.st_ino == byName.st_ino;
}

void closeFd(int fd)
{
    // after close() the descriptor is gone even when it reports EINTR: never retry
    ::close(fd);
}

// Deletes name only when nobody holds it: the deleter takes the lock itself first,
// which is what a holder's exclusive handle refuses on Windows.
void deleteUnheld(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    if (lockExclusive(fd) && nameLeadsTo(name, fd))
        ::unlink(name.c_str());
    closeFd(fd);
}

// A lock file another user left behind cannot be opened for writing. Nobody holds it
// when no lock stands on it (asked through a read-only handle, which cannot take one);
// then it is unlinked, if the folder lets us, so that the caller creates it anew.
bool removeForeignUnheld(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock fl {
    };
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    const bool unheld = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type == F_UNLCK;
    const bool removed = unheld && nameLeadsTo(name, fd) && ::unlink(name.c_str()) == 0;
    closeFd(fd);
    return removed;
}

} // namespace

bool TextFileLock::IsOpen() const
{
    return m_fd >= 0;
}

bool TextFileLock::Rewrite()
{
    if (IsOpen())
        Close();
    m_buffer.clear();
    m_heldElsewhere = false;
    m_error = 0;
    if (m_name.empty())
        return false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // O_NOFOLLOW: a link planted at the name must not let us truncate its target.
        // No O_TRUNC: the holder's content stays until we own the lock.
        // O_NONBLOCK: a FIFO at the name must not hang the start.
        const int fd = ::open(
            m_name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int openError = errno;
            if (openError == EACCES && removeForeignUnheld(m_name))
                continue;
            m_error = openError;
            return false;
        }
        if (!lockExclusive(fd)) {
            const int lockError = errno;
            m_heldElsewhere = lockError == EAGAIN || lockError == EACCES;
            m_error = lockError;
            closeFd(fd);
            return false;
        }
        if (!nameLeadsTo(m_name, fd)) {
            // the file was replaced between our open and our lock: try the new one
            closeFd(fd);
            continue;
        }
        if (::ftruncate(fd, 0) != 0) {
            m_error = errno;
            closeFd(fd);
            return false;
        }
        m_fd = fd;
        return true;
    }
    return false;
}

bool TextFileLock::writeBuffer()
{
    size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = n < 0 ? errno : ENOSPC;
            m_buffer.erase(0, done);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    m_buffer.clear();
    return true;
}

bool TextFileLock::Flush()
{
    if (!IsOpen())
        return false;
    if (!writeBuffer())
        return false;
    if (::fsync(m_fd) != 0) {
        m_error = errno;
        return false;
    }
    return true;
}

bool TextFileLock::Close()
{
    if (!IsOpen())
        return false;
    const bool written = writeBuffer();
    const int fd = m_fd;
    m_fd = -1;
    m_buffer.clear();
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

bool TextFileLock::CloseAndDelete(const std::string& fileName)
{
    if (!IsOpen())
        return false;
    if (!writeBuffer()) {
        Close();
        return false;
    }
    // Our own file is unlinked while we still hold it, so nobody can lock the old
    // file between our close and the unlink and then lose it.
    if (nameLeadsTo(fileName, m_fd)) {
        ::unlink(fileName.c_str());
        return Close();
    }
    if (!Close())
        return false;
    deleteUnheld(fileName);
    return true;
}
