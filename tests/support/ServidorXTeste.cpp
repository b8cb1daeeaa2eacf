/*
 * Runs an Xvfb process, learns its display number from its standard output and stops it again.
 * iniciar leaves either m_display or m_erro filled, and the destructor calls parar so the server
 * does not outlive the object.
 */
#include "ServidorXTeste.h"

#include <QDeadlineTimer>

ServidorXTeste::ServidorXTeste(const QString& tamanho, const QString& fixedDisplay)
    : m_tamanho(tamanho)
    , m_fixo(fixedDisplay)
{
}

ServidorXTeste::~ServidorXTeste()
{
    parar();
}

bool ServidorXTeste::iniciar(int timeoutMs)
{
    QStringList args;
    if (!m_fixo.isEmpty())
        args << m_fixo;
    // -displayfd 1 writes the number to standard output. The size gains a colour depth: 1366x768
    // becomes 1366x768x24.
    args << QStringLiteral("-displayfd") << QStringLiteral("1") << QStringLiteral("-screen")
         << QStringLiteral("0") << m_tamanho + QStringLiteral("x24") << QStringLiteral("-noreset")
         << QStringLiteral("-nolisten") << QStringLiteral("tcp");
    // Keeps the server's messages on standard error out of the line with the number.
    m_processo.setProcessChannelMode(QProcess::SeparateChannels);
    m_processo.start(QStringLiteral("Xvfb"), args);
    if (!m_processo.waitForStarted()) {
        m_erro = m_processo.errorString();
        return false;
    }
    // The number comes as a whole line once the server listens.
    const QDeadlineTimer prazo(timeoutMs);
    while (!m_processo.canReadLine()) {
        if (m_processo.state() == QProcess::NotRunning || prazo.hasExpired()) {
            m_erro = QString::fromLocal8Bit(m_processo.readAllStandardError());
            return false;
        }
        // Short waits let the loop notice an exit or the deadline.
        m_processo.waitForReadyRead(100);
    }
    // "99" and its newline become ":99".
    m_display = QLatin1Char(':') + QString::fromLatin1(m_processo.readLine()).trimmed();
    return true;
}

void ServidorXTeste::parar()
{
    if (m_processo.state() != QProcess::NotRunning) {
        m_processo.terminate();
        if (!m_processo.waitForFinished(10000)) {
            m_processo.kill();
            m_processo.waitForFinished();
        }
    }
}
