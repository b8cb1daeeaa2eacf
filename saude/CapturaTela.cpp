#include "saude/CapturaTela.h"

#include <QBuffer>
#include <mutex>

struct CapturaTela::Estado {
    mutable std::mutex trava;
    QObject* contexto = nullptr;
    Captura capturar;
    // Which window the paint in flight was asked of: a new window (or none) makes it
    // irrelevant, since a paint posted to a window that goes is dropped with it.
    quint64 geracao = 0;
    bool bEmAndamento = false;
};

CapturaTela::CapturaTela()
    : m_estado(std::make_shared<Estado>())
{
}

void CapturaTela::Definir(QObject* contexto, Captura capturar)
{
    std::lock_guard trava(m_estado->trava);
    m_estado->contexto = contexto;
    m_estado->capturar = std::move(capturar);
    ++m_estado->geracao;
    m_estado->bEmAndamento = false;
}

void CapturaTela::Limpar(const QObject* contexto)
{
    std::lock_guard trava(m_estado->trava);
    if (m_estado->contexto != contexto)
        return;
    m_estado->contexto = nullptr;
    m_estado->capturar = {};
    ++m_estado->geracao;
    m_estado->bEmAndamento = false;
}

bool CapturaTela::Pedir(Entrega entregar)
{
    // Posted under the lock: Limpar (before the window goes) cannot come between
    // reading the window and posting to it.
    std::lock_guard trava(m_estado->trava);
    if (!m_estado->contexto || m_estado->bEmAndamento)
        return false;
    m_estado->bEmAndamento = true;
    QMetaObject::invokeMethod(
        m_estado->contexto,
        [estado = m_estado, geracao = m_estado->geracao, capturar = m_estado->capturar,
            entregar = std::move(entregar)] {
            const QImage imagem = capturar();
            {
                std::lock_guard t(estado->trava);
                if (estado->geracao == geracao)
                    estado->bEmAndamento = false;
            }
            entregar(imagem);
        },
        Qt::QueuedConnection);
    return true;
}

bool CapturaTela::EmAndamento() const
{
    std::lock_guard trava(m_estado->trava);
    return m_estado->bEmAndamento;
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
