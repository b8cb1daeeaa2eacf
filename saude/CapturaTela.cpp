#include "saude/CapturaTela.h"

#include <QBuffer>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <memory>

namespace
{
// What a request waits for; shared, since the GUI thread may answer after the
// request has given up.
struct Espera {
    std::mutex trava;
    std::condition_variable pronta;
    bool bPronta = false;
    QImage imagem;
};
} // namespace

void CapturaTela::Definir(QObject* contexto, Captura capturar)
{
    std::lock_guard trava(m_trava);
    m_contexto = contexto;
    m_capturar = std::move(capturar);
}

void CapturaTela::Limpar(const QObject* contexto)
{
    std::lock_guard trava(m_trava);
    if (m_contexto != contexto)
        return;
    m_contexto = nullptr;
    m_capturar = {};
}

QImage CapturaTela::Pedir(int msPrazo)
{
    auto espera = std::make_shared<Espera>();
    {
        // Posted under the lock: Limpar (before the window goes) cannot come between
        // reading the window and posting to it.
        std::lock_guard trava(m_trava);
        if (!m_contexto)
            return {};
        if (m_contexto->thread() == QThread::currentThread())
            return m_capturar();
        QMetaObject::invokeMethod(
            m_contexto,
            [espera, capturar = m_capturar] {
                QImage imagem = capturar();
                std::lock_guard t(espera->trava);
                espera->imagem = std::move(imagem);
                espera->bPronta = true;
                espera->pronta.notify_all();
            },
            Qt::QueuedConnection);
    }
    std::unique_lock t(espera->trava);
    espera->pronta.wait_for(
        t, std::chrono::milliseconds(msPrazo), [&espera] { return espera->bPronta; });
    return espera->imagem;
}

CapturaTela& CapturaTelaPainel()
{
    static CapturaTela captura;
    return captura;
}

QByteArray JpegTela(const QImage& tela)
{
    const QImage menor = tela.width() > kLarguraMaxTela
        ? tela.scaledToWidth(kLarguraMaxTela, Qt::SmoothTransformation)
        : tela;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    menor.save(&buffer, "JPEG", 80);
    return jpeg;
}
