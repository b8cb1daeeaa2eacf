#include "SoundServerBackend.h"

#include "common/Exceptions.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

#ifdef _WIN32
#define ENABLE_SNDFILE_WINDOWS_PROTOTYPES 1
#endif
#include <sndfile.h>

namespace
{
// Device buffer. With much more, the sink takes the whole sound at once and goes idle
// long before it was heard; with much less it starves (PulseAudio, Qt 6.4).
constexpr int kBufferMSecs = 100;
// How often a running playback is checked for its end or a device error.
constexpr int kWatchMSecs = 20;

struct DecodedSound {
    QAudioFormat format;
    QByteArray pcm; // interleaved signed 16-bit samples
};

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

QString libraryError(SNDFILE* f)
{
    return QString::fromLocal8Bit(sf_strerror(f)).trimmed();
}

// The error raised when the file cannot be read: a sentence for the common causes,
// then libsndfile's own text on a line of its own.
Exception openError(const QString& fileName, int error, const QString& libraryText)
{
    const QFileInfo info(fileName);
    QString cause;
    if (!info.exists() || info.isDir())
        cause = QStringLiteral("O arquivo de som não foi encontrado.");
    else if (error == SF_ERR_UNRECOGNISED_FORMAT)
        cause = QStringLiteral("O formato do arquivo de som não foi reconhecido.");
    else if (error == SF_ERR_SYSTEM)
        cause = QStringLiteral("Não foi possível ler o arquivo de som.");
    else
        cause = QStringLiteral("O arquivo de som está danificado ou num formato não suportado.");
    return Exception(cause + u'\n' + libraryText);
}

// The whole file as 16-bit PCM; raises openError's Exception.
DecodedSound decodeSoundFile(const QString& fileName)
{
    SF_INFO info {};
#ifdef _WIN32
    std::unique_ptr<SNDFILE, SndFileCloser> file(
        sf_wchar_open(reinterpret_cast<const wchar_t*>(fileName.utf16()), SFM_READ, &info));
#else
    std::unique_ptr<SNDFILE, SndFileCloser> file(
        sf_open(QFile::encodeName(fileName).constData(), SFM_READ, &info));
#endif
    if (!file)
        throw openError(fileName, sf_error(nullptr), libraryError(nullptr));
    if (info.channels <= 0 || info.samplerate <= 0)
        throw Exception(QStringLiteral("Unsupported number of channels or sample rate."));
    // Float data is scaled to the full 16-bit range instead of being clipped.
    sf_command(file.get(), SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);

    DecodedSound out;
    out.format.setSampleRate(info.samplerate);
    out.format.setChannelCount(info.channels);
    out.format.setSampleFormat(QAudioFormat::Int16);

    // Read in chunks: the frame count in the header may be an estimate (MP3) or wrong.
    constexpr sf_count_t kChunkFrames = 16384;
    std::vector<short> chunk(static_cast<size_t>(kChunkFrames) * info.channels);
    for (;;) {
        const sf_count_t got = sf_readf_short(file.get(), chunk.data(), kChunkFrames);
        if (got <= 0)
            break;
        out.pcm.append(reinterpret_cast<const char*>(chunk.data()),
            static_cast<qsizetype>(got * info.channels * sizeof(short)));
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR)
        throw openError(fileName, sf_error(file.get()), libraryError(file.get()));
    return out;
}

// Converts to a format the device takes when it does not take the file's own (rate
// by linear interpolation, channels by mixing down or copying the first ones).
DecodedSound adaptToDevice(DecodedSound in, const QAudioDevice& device)
{
    if (device.isNull() || device.isFormatSupported(in.format))
        return in;
    QAudioFormat target = device.preferredFormat();
    target.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(target))
        return in; // nothing better known; let the sink try

    const int inCh = in.format.channelCount();
    const int outCh = target.channelCount();
    const auto* src = reinterpret_cast<const qint16*>(in.pcm.constData());
    const qint64 inFrames = in.pcm.size() / (qint64(sizeof(qint16)) * inCh);
    const double step = double(in.format.sampleRate()) / target.sampleRate();
    const qint64 outFrames = inFrames == 0 ? 0 : qint64(std::floor((inFrames - 1) / step)) + 1;

    auto sampleAt = [&](qint64 frame, int ch) -> double {
        const qint16* f = src + frame * inCh;
        if (inCh == outCh)
            return f[ch];
        if (outCh == 1) { // mix all down
            double sum = 0;
            for (int c = 0; c < inCh; ++c)
                sum += f[c];
            return sum / inCh;
        }
        return f[inCh == 1 ? 0 : std::min(ch, inCh - 1)];
    };

    DecodedSound out;
    out.format = target;
    out.pcm.resize(outFrames * outCh * qsizetype(sizeof(qint16)));
    auto* dst = reinterpret_cast<qint16*>(out.pcm.data());
    for (qint64 i = 0; i < outFrames; ++i) {
        const double pos = i * step;
        const qint64 a = std::min<qint64>(qint64(pos), inFrames - 1);
        const qint64 b = std::min<qint64>(a + 1, inFrames - 1);
        const double t = pos - double(a);
        for (int ch = 0; ch < outCh; ++ch) {
            const double v = sampleAt(a, ch) * (1.0 - t) + sampleAt(b, ch) * t;
            dst[i * outCh + ch] = qint16(std::clamp(std::lround(v), -32768L, 32767L));
        }
    }
    return out;
}
} // namespace

SoundServerBackend::SoundServerBackend(QObject* parent)
    : MediaBackend(parent)
{
    m_watch = new QTimer(this);
    m_watch->setInterval(kWatchMSecs);
    connect(m_watch, &QTimer::timeout, this, &SoundServerBackend::checkProgress);
}

bool HasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

SoundServerBackend::~SoundServerBackend()
{
    close();
    m_sink.reset();
}

void SoundServerBackend::SinkDisposer::operator()(QAudioSink* sink) const
{
    if (sink->state() != QAudio::StoppedState)
        sink->stop(); // silent at once
    sink->deleteLater();
}

void SoundServerBackend::open(const QString& fileName)
{
    close();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    DecodedSound sound = decodeSoundFile(fileName); // raises with the library's text
    sound = adaptToDevice(std::move(sound), device);
    m_format = sound.format;
    m_pcm = std::move(sound.pcm);
    m_buffer.setBuffer(&m_pcm);
    m_buffer.open(QIODevice::ReadOnly);
    m_open = true;
}

void SoundServerBackend::close()
{
    if (!m_open)
        return;
    m_playing = false;
    m_watch->stop();
    m_sink.reset();
    m_buffer.close();
    m_buffer.setBuffer(nullptr);
    m_pcm = QByteArray(); // free the decoded sound now, not at the next open
    m_open = false;
}

bool SoundServerBackend::play()
{
    if (!m_open)
        return false;
    if (m_playing)
        return true; // already playing: goes on from where it is
    // A fresh sink for every playback: restarting a stopped one sometimes never pulls
    // data again.
    m_sink.reset(new QAudioSink(QMediaDevices::defaultAudioOutput(), m_format));
    m_sink->setBufferSize(m_format.bytesForDuration(kBufferMSecs * 1000));
    m_playUSecs = m_format.durationForBytes(m_pcm.size() - m_buffer.pos());
    m_clock.start();
    m_sink->start(&m_buffer);
    if (m_sink->error() == QAudio::OpenError || m_sink->state() == QAudio::StoppedState) {
        m_sink.reset();
        return false; // the device refused
    }
    m_playing = true;
    m_watch->start();
    return true;
}

void SoundServerBackend::rewind()
{
    if (m_open)
        m_buffer.seek(0);
}

bool SoundServerBackend::atEnd() const
{
    return m_open && m_buffer.pos() >= m_pcm.size();
}

qint64 SoundServerBackend::durationUSecs() const
{
    return m_open ? m_format.durationForBytes(m_pcm.size()) : 0;
}

void SoundServerBackend::checkProgress()
{
    if (!m_playing || !m_sink)
        return;
    const QAudio::Error err = m_sink->error();
    if (err == QAudio::OpenError || err == QAudio::IOError || err == QAudio::FatalError) {
        finish(Result::Failure);
        return;
    }
    if (m_sink->state() == QAudio::StoppedState) {
        finish(Result::Failure); // stopped by the sound server, not by us
        return;
    }
    // Done when the sink ran dry after taking all the data and the sound has had the
    // time to be heard. (Idle can come while the last buffer is still playing, and
    // processedUSecs can stay below the length played, on PulseAudio.)
    if (m_sink->state() == QAudio::IdleState && m_buffer.atEnd()
        && m_clock.nsecsElapsed() / 1000 >= m_playUSecs)
        finish(Result::Success);
}

void SoundServerBackend::finish(Result result)
{
    m_playing = false;
    m_watch->stop();
    // The sink is left to play out what it still holds; the next play or close
    // retires it.
    emit finished(result);
}
