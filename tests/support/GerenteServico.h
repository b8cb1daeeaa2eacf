#pragma once
// A stand-in for the service manager: a unix datagram socket in a folder of its own,
// named by NOTIFY_SOCKET while the object lives, as systemd hands it to a service.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class GerenteServico
{
public:
    GerenteServico()
    {
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un a {};
        a.sun_family = AF_UNIX;
        const QByteArray caminho = QFile::encodeName(m_dir.filePath(QStringLiteral("notify")));
        qstrncpy(a.sun_path, caminho.constData(), sizeof a.sun_path);
        ok = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        qputenv("NOTIFY_SOCKET", caminho);
    }
    ~GerenteServico()
    {
        qunsetenv("NOTIFY_SOCKET");
        if (m_fd >= 0)
            ::close(m_fd);
    }
    GerenteServico(const GerenteServico&) = delete;
    GerenteServico& operator=(const GerenteServico&) = delete;

    bool ok = false;

    // The next message, or an empty one when none comes within the time.
    QByteArray receber(int iEsperaMs = 2000)
    {
        pollfd p { m_fd, POLLIN, 0 };
        if (::poll(&p, 1, iEsperaMs) != 1)
            return {};
        char buf[4096];
        const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
};
