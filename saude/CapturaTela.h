#pragma once
// The picture of the screen that the endpoint serves on request: the panel's window
// says how it is painted (run on the GUI thread, one paint); the endpoint asks for it
// from its own thread and is handed the result, never waiting for it, and scales and
// encodes it there.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

// The widest picture served, in pixels.
inline constexpr int kLarguraMaxTela = 1280;
// The response header that says what the picture is of: "janela", the panel window's
// own paint.
inline constexpr char kCabecalhoOrigemTela[] = "X-Origem-Imagem";

class CapturaTela
{
public:
    using Captura = std::function<QImage()>;
    using Entrega = std::function<void(const QImage&)>;

    CapturaTela();

    // `capturar` runs in the thread of `contexto` (the GUI thread). Limpar must come
    // before `contexto` is destroyed.
    void Definir(QObject* contexto, Captura capturar);
    // Forgets the window, when it is the one given to Definir.
    void Limpar(const QObject* contexto);
    // Asks the window's thread for one paint; `entregar` gets the picture there, once,
    // when it is done (a null image when the window had none). False, with nothing
    // asked, when there is no window or the last paint asked for has not been made: a
    // stuck display never piles up requests, whatever the callers do.
    bool Pedir(Entrega entregar);
    // Whether a paint asked for has not been made yet.
    bool EmAndamento() const;

private:
    struct Estado;
    std::shared_ptr<Estado> m_estado; // shared with the paint posted to the window
};

// The process's own: the panel's window registers itself here.
CapturaTela& CapturaTelaPainel();

// The picture as the endpoint sends it: JPEG, scaled down to kLarguraMaxTela wide when
// it is wider. Any thread.
QByteArray JpegTela(const QImage& tela);
