// A second process for the lock tests.
//   hold  <dir> <terminal>   lock, say LOCKED/REFUSED; a locked holder releases on a
//                            "release" line or at the end of its input; says RELEASED
//   once  <dir> <terminal> <log> <go> <stop>
//                            after <go> reaches its end: one attempt, "L pid" or
//                            "R pid" appended to <log>; a holder keeps the lock until
//                            <stop> reaches its end
//   cycle <dir> <terminal> <log> <go>
//                            after <go>: tries until it holds once, logs "+ pid" and
//                            "- pid" around a short hold, releases
#include "platform/untTravamento.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QRandomGenerator>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>

namespace
{
const QString kSistema = QStringLiteral("VornPainelSenha");

void waitForEnd(const char* fifo)
{
    // non-blocking open: a late starter must not wait for a writer that is gone;
    // then a blocking read waits for the writer's end (at once when it has ended)
    const int fd = ::open(fifo, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char c;
    while (::read(fd, &c, 1) > 0) { }
    ::close(fd);
}

void logLine(const char* log, const char* tag)
{
    const std::string line = std::string(tag) + " " + std::to_string(::getpid()) + "\n";
    const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // one write per line: O_APPEND keeps lines of many processes whole
    (void)!::write(fd, line.data(), line.size());
    ::close(fd);
}

int hold(int16_t terminal)
{
    TextFileLock arq;
    const bool locked = TravarJanela(terminal, kSistema, arq, QString());
    std::cout << (locked ? "LOCKED" : "REFUSED") << std::endl;
    if (locked) {
        std::string line;
        while (std::getline(std::cin, line) && line != "release") { }
    }
    DestravarJanela(terminal, kSistema, arq);
    std::cout << "RELEASED" << std::endl;
    return 0;
}

int once(int16_t terminal, char** argv)
{
    waitForEnd(argv[5]);
    TextFileLock arq;
    const bool locked = TravarJanela(terminal, kSistema, arq, QString());
    logLine(argv[4], locked ? "L" : "R");
    if (locked)
        waitForEnd(argv[6]);
    DestravarJanela(terminal, kSistema, arq);
    return 0;
}

int cycle(int16_t terminal, char** argv)
{
    waitForEnd(argv[5]);
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        TextFileLock arq;
        if (TravarJanela(terminal, kSistema, arq, QString())) {
            logLine(argv[4], "+");
            ::usleep(500);
            logLine(argv[4], "-");
            DestravarJanela(terminal, kSistema, arq);
            return 0;
        }
        DestravarJanela(terminal, kSistema, arq);
        ::usleep(200 + QRandomGenerator::global()->bounded(3000));
    }
    logLine(argv[4], "T");
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4 || !QDir::setCurrent(QString::fromLocal8Bit(argv[2])))
        return 2;
    const auto terminal = static_cast<int16_t>(std::atoi(argv[3]));
    if (std::strcmp(argv[1], "hold") == 0)
        return hold(terminal);
    if (std::strcmp(argv[1], "once") == 0 && argc == 7)
        return once(terminal, argv);
    if (std::strcmp(argv[1], "cycle") == 0 && argc == 6)
        return cycle(terminal, argv);
    return 2;
}
