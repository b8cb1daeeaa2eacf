#pragma once
// Disk faults that hold for root too (the tests run as root, whom permission bits do
// not stop): an immutable folder refuses every new name, and a file size limit makes
// a write fail part way as a full disk does.
#include <QString>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace DiskFaults
{

// The folder's immutable flag for the object's life. ok() is false where the file
// system or the process's capabilities do not allow it (the test should skip then).
class ImmutableFolder
{
public:
    explicit ImmutableFolder(const QString& folder)
    {
        m_fd = ::open(folder.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        if (::ioctl(m_fd, FS_IOC_GETFLAGS, &m_old) != 0)
            return;
        int flags = m_old | FS_IMMUTABLE_FL;
        m_ok = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~ImmutableFolder()
    {
        if (m_ok)
            ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_old);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool ok() const { return m_ok; }

private:
    int m_fd = -1;
    int m_old = 0;
    bool m_ok = false;
};

// RLIMIT_FSIZE for the object's life: a write past `bytes` fails with EFBIG instead of
// the default end of the process by SIGXFSZ.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        struct rlimit small = m_old;
        small.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_ok)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

private:
    struct rlimit m_old {
    };
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

} // namespace DiskFaults
