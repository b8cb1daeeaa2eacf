/*
 * Turns a caught error, or a database code and its message, into text for people.
 */
#include "common/Exceptions.h"

QString TextoExcecao(std::exception_ptr e)
{
    try {
        // Rethrown to learn its type, so e must not be null. Exception comes before
        // std::exception, its base, which would catch it too.
        std::rethrow_exception(e);
    } catch (const Exception& ex) {
        return ex.Message();
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

QString TextoErroBanco(int32_t codigo, const QString& mensagem)
{
    return QStringLiteral("Erro: ") + QString::number(codigo) + QLatin1Char('\r') + mensagem;
}
