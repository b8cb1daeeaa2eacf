#pragma once
// The real audio back end: decodes the whole file with libsndfile (WAV, MP3 and the
// other formats it reads) into 16-bit PCM in memory at open, and plays it through the
// system's sound server with QAudioSink. Only the open file is kept in memory.
#include "MediaBackend.h"

#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>
#include <memory>

class QAudioSink;
class QTimer;

// Whether the system offers any sound output at all (none: no sound server, or a
// server without a device).
bool HasAudioOutput();

class SoundServerBackend : public MediaBackend
{
    Q_OBJECT
public:
    explicit SoundServerBackend(QObject* parent = nullptr);
    ~SoundServerBackend() override;

    void open(const QString& fileName) override;
    void close() override;
    bool play() override;
    void rewind() override;
    bool isOpen() const override { return m_open; }
    bool isPlaying() const override { return m_playing; }
    bool atEnd() const override;

    // Decoded sound of the open file (for tests and diagnostics).
    const QAudioFormat& format() const { return m_format; }
    qint64 durationUSecs() const;

private:
    void checkProgress();
    void finish(Result result);

    QByteArray m_pcm;
    QBuffer m_buffer;
    QAudioFormat m_format;
    // Deleting a QAudioSink runs the event loop for a moment; a sink is therefore never
    // deleted inside open/close/play but handed to deleteLater.
    struct SinkDisposer {
        void operator()(QAudioSink* sink) const;
    };
    std::unique_ptr<QAudioSink, SinkDisposer> m_sink;
    QElapsedTimer m_clock; // since the running playback started
    qint64 m_playUSecs = 0; // length of what the running playback has to play
    QTimer* m_watch = nullptr;
    bool m_open = false;
    bool m_playing = false;
};
