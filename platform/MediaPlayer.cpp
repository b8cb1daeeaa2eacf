#include "MediaPlayer.h"

#include "MediaBackend.h"
#include "SoundServerBackend.h"
#include "common/Contexto.h"

namespace
{
std::unique_ptr<MediaBackend> createBackend()
{
    if (const auto& f = ContextoAtual().backendAudio)
        return f();
    return std::make_unique<SoundServerBackend>();
}
} // namespace

TMediaPlayer::TMediaPlayer(QObject* parent)
    : QObject(parent)
    , m_backend(createBackend())
{
    connect(m_backend.get(), &MediaBackend::finished, this,
        [this](MediaBackend::Result r) { backendFinished(static_cast<int>(r)); });
}

TMediaPlayer::~TMediaPlayer()
{
    // Nobody is left to hear a notification; just stop the sound.
    m_waiting = false;
    m_backend->disconnect(this);
    m_backend->close();
}

void TMediaPlayer::Close()
{
    if (!m_backend->isOpen())
        return;
    if (m_waiting) {
        m_waiting = false;
        postNotification(TMPNotifyValues::nvAborted);
    }
    m_backend->close();
}

void TMediaPlayer::Open()
{
    Close();
    m_backend->open(FileName);
}

void TMediaPlayer::Play()
{
    if (!m_backend->isOpen())
        return; // refused: no file open
    if (m_waiting) {
        m_waiting = false;
        postNotification(TMPNotifyValues::nvSuperseded);
    }
    if (!m_backend->isPlaying() && m_backend->atEnd())
        m_backend->rewind();
    if (m_backend->play())
        m_waiting = true;
}

void TMediaPlayer::backendFinished(int result)
{
    if (!m_waiting)
        return; // the playback was already reported (aborted/superseded)
    m_waiting = false;
    postNotification(static_cast<MediaBackend::Result>(result) == MediaBackend::Result::Success
            ? TMPNotifyValues::nvSuccessful
            : TMPNotifyValues::nvFailure);
}

void TMediaPlayer::postNotification(TMPNotifyValues value)
{
    // Queued even when we are already inside the event loop, so that the handler never
    // runs inside Play/Close and sees its caller's state half-done. Dropped with the
    // player when it is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, value] { deliver(value); }, Qt::QueuedConnection);
}

void TMediaPlayer::deliver(TMPNotifyValues value)
{
    m_notifyValue = value;
    // An error escaping a handler goes to OnError (the panel hands it to the error
    // report); without one it goes on to the event loop like any handler's error.
    try {
        if (OnNotify)
            OnNotify();
        emit Notify();
    } catch (...) {
        if (!OnError)
            throw;
        OnError(std::current_exception());
    }
}
