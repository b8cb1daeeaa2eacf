#pragma once
// A test's own Xvfb, on a display number it picks itself and tells us once it takes
// connections. Started with -noreset: without it the server resets whenever its last
// client leaves, and a client that connects during that reset is refused ("could not
// connect to display"), which is exactly what happens when one run of the program ends
// while the next one (or xdotool) starts.
#include <QProcess>
#include <QString>

class ServidorXTeste
{
public:
    // fixedDisplay (":N") asks for that number; otherwise the server picks a free one.
    explicit ServidorXTeste(const QString& tamanho = QStringLiteral("1366x768"),
        const QString& fixedDisplay = QString());
    ~ServidorXTeste();
    ServidorXTeste(const ServidorXTeste&) = delete;
    ServidorXTeste& operator=(const ServidorXTeste&) = delete;

    // Waits until the server has said its display number; false when it did not start.
    bool iniciar(int timeoutMs = 15000);
    QString display() const { return m_display; }
    QString erro() const { return m_erro; }
    void parar();

private:
    QProcess m_processo;
    QString m_tamanho;
    QString m_fixo;
    QString m_display;
    QString m_erro;
};
