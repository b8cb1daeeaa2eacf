#pragma once
// A relay on the loopback between the database client and the server, owned by the
// test: it can stop forwarding (a pulled cable: the sockets stay open, nothing
// arrives, what was sent waits), forward again (what waited goes through), or reset
// every connection.
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

class Retransmissor : public QObject
{
public:
    Retransmissor(QString hostDestino, quint16 portaDestino);
    bool Iniciar(); // listens on 127.0.0.1, any free port
    quint16 Porta() const { return m_servidor.serverPort(); }
    void Silenciar() { m_silencioso = true; }
    void Retomar();
    void Resetar();

private:
    struct Par {
        QTcpSocket* cliente;
        QTcpSocket* servidor;
    };
    void NovaConexao();
    void Passar(QTcpSocket* de, QTcpSocket* para);

    QString m_host;
    quint16 m_porta;
    QTcpServer m_servidor;
    QList<Par> m_pares;
    bool m_silencioso = false;
};
