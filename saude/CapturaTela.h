#pragma once
// The picture of the screen that the endpoint serves on request: the panel's window
// says how it is painted (run on the GUI thread, one paint); the endpoint asks for it
// from its own thread, waits a bounded time, and scales and encodes it there.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The widest picture served, in pixels.
inline constexpr int kLarguraMaxTela = 1280;

class CapturaTela
{
public:
    using Captura = std::function<QImage()>;

    // `capturar` runs in the thread of `contexto` (the GUI thread). Limpar must come
    // before `contexto` is destroyed.
    void Definir(QObject* contexto, Captura capturar);
    // Forgets the window, when it is the one given to Definir.
    void Limpar(const QObject* contexto);
    // The window as painted now; a null image when there is none or its thread did not
    // paint it within `msPrazo` (a stuck display never holds up the caller for longer).
    QImage Pedir(int msPrazo);
    // Every request waiting now gets a null image at once (the endpoint is closing).
    void Liberar();
    // Requests waiting now.
    int Esperando() const;

private:
    struct Espera;
    mutable std::mutex m_trava;
    std::vector<std::shared_ptr<Espera>> m_esperas; // requests waiting now
    QObject* m_contexto = nullptr;
    Captura m_capturar;
};

// The process's own: the panel's window registers itself here.
CapturaTela& CapturaTelaPainel();

// The picture as the endpoint sends it: JPEG, scaled down to kLarguraMaxTela wide when
// it is wider. Any thread.
QByteArray JpegTela(const QImage& tela);
