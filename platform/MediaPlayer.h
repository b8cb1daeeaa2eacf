#pragma once
// Stand-in for the platform's media player component: open a sound file, play it,
// and be told on the GUI thread when the playback ends and how.
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

enum class TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

class MediaBackend; // the audio back end (real: sound server; fake: tests)

class TMediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit TMediaPlayer(QObject* parent = nullptr);
    ~TMediaPlayer() override; // closes the file (a sound still playing stops)

    QString FileName;
    // Stops and closes; nothing when no file is open; never raises. A playback still
    // waiting for its notification is reported as nvAborted.
    void Close();
    // Opens FileName (closing any open file first); returns when open; raises
    // Exception with the media layer's own description when it cannot be opened.
    void Open();
    // Starts playing and returns at once; rewinds a finished file; asks for a
    // completion notification (an earlier one still waiting is reported as
    // nvSuperseded). A refused request raises nothing.
    void Play();
    TMPNotifyValues NotifyValue() const { return m_notifyValue; }
    // A playback is under way (its completion notification has not come yet).
    bool Tocando() const { return m_waiting; }
    bool Visible = false;

    // Called on the GUI thread after NotifyValue is set. Notifications always come
    // through the event loop, never from inside Open/Play/Close.
    std::function<void()> OnNotify;

    // Receives an error escaping OnNotify or a Notify handler.
    std::function<void(std::exception_ptr)> OnError;

    // The back end comes from Contexto::backendAudio (common/Contexto.h) when set.
    MediaBackend* backend() const { return m_backend.get(); }

signals:
    void Notify();

private:
    void postNotification(TMPNotifyValues value);
    void deliver(TMPNotifyValues value);
    void backendFinished(int result);

    std::unique_ptr<MediaBackend> m_backend;
    TMPNotifyValues m_notifyValue = TMPNotifyValues::nvSuccessful;
    bool m_waiting = false; // a Play is waiting for its completion notification
};
