#include "saude/CapturaTela.h"

#include <QBuffer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>

// What a request waits for; shared, since the GUI thread may answer after the request
// has given up.
struct CapturaTela::Espera {
    std::mutex trava;
    std::condition_variable pronta;
    bool bPronta = false;
    QImage imagem;

    void Entregar(QImage i)
    {
        std::lock_guard t(trava);
        if (bPronta)
            return;
        imagem = std::move(i);
        bPronta = true;
        pronta.notify_all();
    }
};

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
            m_contexto, [espera, capturar = m_capturar] { espera->Entregar(capturar()); },
            Qt::QueuedConnection);
        m_esperas.push_back(espera);
    }
    QImage imagem;
    {
        std::unique_lock t(espera->trava);
        espera->pronta.wait_for(
            t, std::chrono::milliseconds(msPrazo), [&espera] { return espera->bPronta; });
        imagem = espera->imagem;
    }
    std::lock_guard trava(m_trava);
    m_esperas.erase(std::remove(m_esperas.begin(), m_esperas.end(), espera), m_esperas.end());
    return imagem;
}

void CapturaTela::Liberar()
{
    std::lock_guard trava(m_trava);
    for (const std::shared_ptr<Espera>& e : m_esperas)
        e->Entregar(QImage());
}

int CapturaTela::Esperando() const
{
    std::lock_guard trava(m_trava);
    return int(m_esperas.size());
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
