#pragma once
// A plain HTTP client for the status endpoint's tests: writes exactly the bytes it is
// given (well-formed or not) over its own connection and reads what comes back. It
// blocks, so tests run it in a thread of their own while the GUI thread goes on.
#include <QByteArray>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

struct RespostaHttp {
    int status = 0; // 0: closed (or timed out) without an answer
    QByteArray cabecalhos;
    QByteArray corpo;
    bool fechadaPeloServidor = false;
    qint64 ms = 0; // from the first byte written to the end
};

namespace ClienteHttp
{

// Reads one answer (head, then a body of Content-Length) until `msLimite` has passed.
inline void LerResposta(
    QTcpSocket& s, RespostaHttp& r, const QElapsedTimer& relogio, qint64 msLimite)
{
    QByteArray dados;
    qint64 tamanhoCorpo = -1;
    qsizetype fimCabecalho = -1;
    while (relogio.elapsed() < msLimite) {
        if (s.bytesAvailable() == 0 && !s.waitForReadyRead(100)) {
            if (s.state() != QAbstractSocket::ConnectedState) {
                r.fechadaPeloServidor = true;
                break;
            }
            continue;
        }
        dados += s.readAll();
        if (fimCabecalho < 0 && (fimCabecalho = dados.indexOf("\r\n\r\n")) >= 0) {
            r.cabecalhos = dados.left(fimCabecalho);
            const QList<QByteArray> partes = r.cabecalhos.split(' ');
            r.status = partes.size() > 1 ? partes[1].toInt() : -1;
            tamanhoCorpo = 0;
            for (const QByteArray& l : r.cabecalhos.split('\n')) {
                if (l.toLower().startsWith("content-length:"))
                    tamanhoCorpo = l.mid(15).trimmed().toLongLong();
            }
        }
        if (fimCabecalho >= 0 && dados.size() - fimCabecalho - 4 >= tamanhoCorpo) {
            r.corpo = dados.mid(fimCabecalho + 4, tamanhoCorpo);
            return;
        }
    }
}

// Writes `pedido` and reads the answer. With `gotejarMs` > 0 the request never ends:
// after `pedido` one more header line goes out every `gotejarMs` until the server
// closes or `msLimite` passes.
inline RespostaHttp Trocar(
    quint16 porta, const QByteArray& pedido, qint64 msLimite = 15000, int gotejarMs = 0)
{
    RespostaHttp r;
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), porta);
    if (!s.waitForConnected(5000))
        return r;
    QElapsedTimer relogio;
    relogio.start();
    // Large requests go in pieces, as a client does; the server may close meanwhile.
    for (qsizetype k = 0; k < pedido.size() && s.state() == QAbstractSocket::ConnectedState;
         k += 64 * 1024) {
        s.write(pedido.mid(k, 64 * 1024));
        while (s.bytesToWrite() > 0 && s.state() == QAbstractSocket::ConnectedState
            && relogio.elapsed() < msLimite)
            s.waitForBytesWritten(100);
    }
    if (gotejarMs > 0) {
        while (s.state() == QAbstractSocket::ConnectedState && relogio.elapsed() < msLimite) {
            s.write("X-Mais: 1\r\n");
            s.waitForBytesWritten(100);
            if (s.waitForReadyRead(gotejarMs)) {
                LerResposta(s, r, relogio, msLimite);
                break;
            }
        }
        r.fechadaPeloServidor = s.state() != QAbstractSocket::ConnectedState;
    } else {
        LerResposta(s, r, relogio, msLimite);
    }
    r.ms = relogio.elapsed();
    return r;
}

inline QByteArray Get(const QByteArray& caminho)
{
    return "GET " + caminho + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

} // namespace ClienteHttp
