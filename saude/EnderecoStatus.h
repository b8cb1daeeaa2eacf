#pragma once
// Where the status endpoint listens: the value of [Recursos] Status in the panel's
// settings file, "ADDRESS:PORT" or a bare port (then 127.0.0.1).
#include <QHostAddress>
#include <QString>
#include <optional>

struct EnderecoStatus {
    QHostAddress endereco;
    quint16 porta = 0;
};

// "127.0.0.1:9464", "0.0.0.0:9464", "[::1]:9464", "localhost:9464" or "9464". Names
// other than localhost are not looked up: the endpoint binds to an address of this
// machine. Empty when the text is none of those, or the port is not 1 to 65535.
std::optional<EnderecoStatus> LerEnderecoStatus(const QString& sValor);

// "127.0.0.1:9464", "[::1]:9464": for the log.
QString TextoEndereco(const EnderecoStatus& e);
