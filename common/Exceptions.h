#pragma once
// Error types shared by every folder. Each carries its user-facing message as
// QString; what() gives it in UTF-8.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {
    }
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Text that is not integer or colour text.
class EConvertError : public Exception
{
    using Exception::Exception;
};
// File and folder failures (INI write, folder creation).
class EInOutError : public Exception
{
    using Exception::Exception;
};
// A named resource (glyph) that the executable does not carry.
class EResNotFound : public Exception
{
    using Exception::Exception;
};

// The message of any error: Exception's own, what() of a standard one, "Erro
// desconhecido" for anything else.
QString TextoExcecao(std::exception_ptr e);

// How a database error reaches a person: "Erro: " + code + CR + the engine's message.
QString TextoErroBanco(int32_t codigo, const QString& mensagem);

// Orderly end of start-up: not an error. The entry catches it, destroys the data
// module (releasing the lock) and ends with exit code 0.
struct EHalt {
};
