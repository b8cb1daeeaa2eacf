// The relay of the soak run: forwards a port of the loopback to the database server and
// goes silent on command, as a pulled cable would (the sockets stay open, nothing
// arrives), then forwards again. It prints the port it listens on, then reads one
// command a line from standard input: "silenciar" or "retomar".
#include "support/Retransmissor.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString host = args.value(1, QStringLiteral("127.0.0.1"));
    const quint16 porta = quint16(args.value(2, QStringLiteral("3050")).toUInt());
    Retransmissor rele(host, porta);
    if (!rele.Iniciar()) {
        std::fprintf(stderr, "rele_silencioso: could not listen\n");
        return 1;
    }
    std::printf("%u\n", unsigned(rele.Porta()));
    std::fflush(stdout);
    QSocketNotifier entrada(STDIN_FILENO, QSocketNotifier::Read);
    std::string linha;
    QObject::connect(&entrada, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            QCoreApplication::quit(); // the script is gone
            return;
        }
        linha.append(buf, size_t(n));
        for (size_t fim; (fim = linha.find('\n')) != std::string::npos; linha.erase(0, fim + 1)) {
            const std::string comando = linha.substr(0, fim);
            if (comando == "silenciar")
                rele.Silenciar();
            else if (comando == "retomar")
                rele.Retomar();
        }
    });
    return app.exec();
}
