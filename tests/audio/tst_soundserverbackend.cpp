// The real back end: decoding with libsndfile and playing through the sound server.
// Playback is checked by recording the null sink's monitor while the player runs.
#include "common/Contexto.h"
#include "common/Exceptions.h"
#include "platform/MediaPlayer.h"
#include "platform/SoundServerBackend.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <sndfile.h>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr double kSeconds = 0.3;

// A sine tone written with libsndfile; false when the format cannot be written here.
bool writeTone(const QString& path, int format, int rate, int channels, double seconds)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    if (!sf_format_check(&info))
        return false;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const int frames = int(std::lround(seconds * rate));
    std::vector<float> data(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[size_t(i) * channels + c] = float(0.5 * std::sin(2 * M_PI * 880.0 * i / rate));
    const bool ok = sf_writef_float(f, data.data(), frames) == frames;
    sf_close(f);
    return ok;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What libsndfile itself says about a file it cannot open.
QString libraryOpenError(const QString& path)
{
    SF_INFO info {};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (f) {
        sf_close(f);
        return {};
    }
    return QString::fromLocal8Bit(sf_strerror(nullptr)).trimmed();
}

bool haveOutputDevice()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

// Records the null sink's monitor as mono 16-bit PCM.
class MonitorRecorder
{
public:
    bool start()
    {
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (parec.isEmpty())
            return false;
        m_proc.setProgram(parec);
        m_proc.setArguments({ "-d", "nullsink.monitor", "--raw", "--format=s16le", "--channels=1",
            "--rate=" + QString::number(kRate), "--latency-msec=20" });
        QObject::connect(&m_proc, &QProcess::readyReadStandardOutput, &m_proc,
            [this] { m_data += m_proc.readAllStandardOutput(); });
        m_proc.start();
        return m_proc.waitForStarted(5000);
    }
    ~MonitorRecorder()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }
    qsizetype bytes() const { return m_data.size(); }
    void clear() { m_data.clear(); }
    // Seconds of the recording whose 20 ms windows carry a clearly audible signal.
    double audibleSeconds() const
    {
        const auto* s = reinterpret_cast<const qint16*>(m_data.constData());
        const qsizetype n = m_data.size() / 2;
        const qsizetype window = kRate / 50;
        int loud = 0;
        for (qsizetype at = 0; at + window <= n; at += window) {
            double sum = 0;
            for (qsizetype i = at; i < at + window; ++i)
                sum += double(s[i]) * s[i];
            if (std::sqrt(sum / window) > 2000.0) // the tone's RMS is about 11600
                ++loud;
        }
        return loud * 0.02;
    }
    // True when the last `seconds` of the recording carry no audible signal.
    bool silentTail(double seconds) const
    {
        const qsizetype want = qsizetype(seconds * kRate) * 2;
        if (m_data.size() < want)
            return false;
        const auto* s = reinterpret_cast<const qint16*>(m_data.constData() + m_data.size() - want);
        double sum = 0;
        for (qsizetype i = 0; i < want / 2; ++i)
            sum += double(s[i]) * s[i];
        return std::sqrt(sum / double(want / 2)) < 200.0;
    }

private:
    QProcess m_proc;
    QByteArray m_data;
};
} // namespace

class TestSoundServerBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void openErrors_data();
    void openErrors();
    void decodesWholeFile_data();
    void decodesWholeFile();
    void replaysBackToBack_data();
    void replaysBackToBack();
    void closeWhilePlayingAborts();
    void playsMp3();
    void manyOpensAndPlays();
    void soundWithoutSamplesEndsAtOnce();

private:
    void playTimes(const QString& file, int times, double toneSeconds);

    QTemporaryDir m_dir;
    QString m_wav;
};

void TestSoundServerBackend::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_wav = m_dir.filePath(QStringLiteral("alerta.wav"));
    QVERIFY(writeTone(m_wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1, kSeconds));
}

void TestSoundServerBackend::cleanup()
{
    // players here always get the real back end: the context is never changed
    QVERIFY(!ContextoAtual().backendAudio);
}

void TestSoundServerBackend::openErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");

    QFile wav(m_wav);
    QVERIFY(wav.open(QIODevice::ReadOnly));
    const QByteArray good = wav.readAll();

    QTest::addColumn<QString>("cause");
    const QString missing = QStringLiteral("O arquivo de som não foi encontrado.");
    const QString unrecognised = QStringLiteral("O formato do arquivo de som não foi reconhecido.");
    QTest::newRow("missing") << QStringLiteral("nao-existe.wav") << QByteArray() << missing;
    QTest::newRow("empty") << QStringLiteral("vazio.wav") << QByteArray("") << unrecognised;
    QTest::newRow("not a sound") << QStringLiteral("texto.wav")
                                 << QByteArray("Isto nao e um som.\n").repeated(200)
                                 << unrecognised;
    QTest::newRow("header cut short")
        << QStringLiteral("cortado.wav") << good.left(20)
        << QStringLiteral("O arquivo de som está danificado ou num formato não suportado.");
    QTest::newRow("folder") << QStringLiteral(".") << QByteArray() << missing;
}

void TestSoundServerBackend::openErrors()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);

    const QString path = m_dir.filePath(file);
    if (!content.isNull())
        QVERIFY(writeBytes(path, content));
    const QString expected = libraryOpenError(path);
    QVERIFY2(!expected.isEmpty(), "libsndfile opened it");

    TMediaPlayer player;
    QVERIFY(qobject_cast<SoundServerBackend*>(player.backend()));
    player.FileName = path;
    try {
        player.Open();
        QFAIL("Open did not raise");
    } catch (const Exception& e) {
        // a Portuguese sentence for the cause, then the library's own text
        QCOMPARE(e.Message(), cause + u'\n' + expected);
    }
    QVERIFY(!player.backend()->isOpen());
    if (file.startsWith(QLatin1String("nao-existe")))
        QVERIFY2(expected.contains(QLatin1String("No such file")), qPrintable(expected));
}

void TestSoundServerBackend::decodesWholeFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");

    QTest::newRow("16-bit mono") << int(SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 44100 << 1;
    QTest::newRow("8-bit mono 8 kHz") << int(SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 8000 << 1;
    QTest::newRow("float stereo 48 kHz") << int(SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 48000 << 2;
    QTest::newRow("24-bit stereo 22 kHz") << int(SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 22050 << 2;
}

void TestSoundServerBackend::decodesWholeFile()
{
    QFETCH(int, format);
    QFETCH(int, rate);
    QFETCH(int, channels);

    const QString path
        = m_dir.filePath(QStringLiteral("decode-%1.wav").arg(QTest::currentDataTag()));
    QVERIFY(writeTone(path, format, rate, channels, 0.5));

    SoundServerBackend backend;
    backend.open(path);
    QVERIFY(backend.isOpen());
    QVERIFY(!backend.atEnd());
    QCOMPARE(backend.format().sampleFormat(), QAudioFormat::Int16);
    // the device may want its own rate and channels; the length must survive that
    QVERIFY2(std::abs(backend.durationUSecs() - 500000) <= 1000,
        qPrintable(QString::number(backend.durationUSecs())));
    backend.close();
    QVERIFY(!backend.isOpen());
    QCOMPARE(backend.durationUSecs(), 0);
    QVERIFY(!backend.play()); // nothing open: refused
}

void TestSoundServerBackend::playTimes(const QString& file, int times, double toneSeconds)
{
    if (!haveOutputDevice())
        QSKIP("no audio output (start one with tools/pulse-start.sh)");

    MonitorRecorder recorder;
    const bool recording = recorder.start();
    if (recording)
        QTRY_VERIFY_WITH_TIMEOUT(recorder.bytes() > 0, 10000); // monitor is live

    TMediaPlayer player;
    player.FileName = file;
    player.Open();
    QStringList results;
    int plays = 1;
    player.OnNotify = [&] {
        results << QString::number(int(player.NotifyValue()));
        if (player.NotifyValue() == TMPNotifyValues::nvSuccessful && plays < times) {
            ++plays;
            player.Play();
        }
    };
    recorder.clear();
    player.Play();
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), times, 20000);
    QCOMPARE(results, QStringList(times, QString::number(int(TMPNotifyValues::nvSuccessful))));
    player.Close();

    if (!recording)
        QSKIP("parec is missing: the sound itself was not checked");
    // Every play went through the whole file (none cut short at its end), and no play
    // was added. The measurement counts 20 ms windows: a play may lose or gain one at
    // each edge (gained when a slow machine leaves a gap before the next play).
    const double expected = times * toneSeconds;
    QTRY_VERIFY2_WITH_TIMEOUT(recorder.audibleSeconds() >= expected - times * 0.04,
        qPrintable(QString::number(recorder.audibleSeconds())), 5000);
    QVERIFY2(recorder.audibleSeconds() <= expected + times * 0.04,
        qPrintable(QString::number(recorder.audibleSeconds())));
}

void TestSoundServerBackend::replaysBackToBack_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<int>("times");

    QTest::newRow("0.3 s three times") << kSeconds << 3;
    // many quick restarts: a sink that stops pulling after a restart shows here
    QTest::newRow("50 ms twelve times") << 0.05 << 12;
}

void TestSoundServerBackend::replaysBackToBack()
{
    QFETCH(double, seconds);
    QFETCH(int, times);
    QString file = m_wav;
    if (seconds != kSeconds) {
        file = m_dir.filePath(QStringLiteral("curto.wav"));
        QVERIFY(writeTone(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1, seconds));
    }
    playTimes(file, times, seconds);
}

void TestSoundServerBackend::closeWhilePlayingAborts()
{
    if (!haveOutputDevice())
        QSKIP("no audio output (start one with tools/pulse-start.sh)");
    const QString longTone = m_dir.filePath(QStringLiteral("longo.wav"));
    QVERIFY(writeTone(longTone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 2, 5.0));

    MonitorRecorder recorder;
    const bool recording = recorder.start();

    TMediaPlayer player;
    QSignalSpy spy(&player, &TMediaPlayer::Notify);
    player.FileName = longTone;
    player.Open();
    player.Play();
    QVERIFY(player.backend()->isPlaying());
    if (recording)
        QTRY_VERIFY_WITH_TIMEOUT(recorder.audibleSeconds() >= 0.2, 5000);
    player.Close();
    QVERIFY(!player.backend()->isOpen());
    QCOMPARE(spy.count(), 0); // queued, not delivered inside Close
    QVERIFY(spy.wait(5000));
    QCOMPARE(player.NotifyValue(), TMPNotifyValues::nvAborted);
    QCOMPARE(spy.count(), 1);

    if (recording) {
        // The sound stops then, not when the file would have ended (over 4 s later);
        // the recording itself lags by some hundred milliseconds.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.silentTail(0.1), 3000);
        recorder.clear();
        QVERIFY(!spy.wait(500)); // nothing more is reported meanwhile
        QCOMPARE(recorder.audibleSeconds(), 0.0);
    }

    // reopened and played again it runs normally
    player.FileName = m_wav;
    player.Open();
    player.Play();
    QVERIFY(spy.wait(10000));
    QCOMPARE(player.NotifyValue(), TMPNotifyValues::nvSuccessful);
    QCOMPARE(spy.count(), 2);
}

void TestSoundServerBackend::playsMp3()
{
    const QString mp3 = m_dir.filePath(QStringLiteral("alerta.mp3"));
    if (!writeTone(mp3, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, kRate, 1, 0.6))
        QSKIP("libsndfile cannot write MP3 here");
    {
        SoundServerBackend backend;
        backend.open(mp3);
        // the encoder may pad the start and end a little
        QVERIFY2(backend.durationUSecs() >= 550000 && backend.durationUSecs() <= 750000,
            qPrintable(QString::number(backend.durationUSecs())));
    }
    playTimes(mp3, 2, 0.6);
}

// Files of two formats in turn, each opened, started and closed again: the sink is
// changed on every open, which must leave nothing dangling, and playing still works.
void TestSoundServerBackend::manyOpensAndPlays()
{
    if (!haveOutputDevice())
        QSKIP("no audio output (start one with tools/pulse-start.sh)");
    const QString stereo = m_dir.filePath(QStringLiteral("estereo.wav"));
    QVERIFY(writeTone(stereo, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, kSeconds));

    TMediaPlayer player;
    QSignalSpy spy(&player, &TMediaPlayer::Notify);
    for (int i = 0; i < 40; ++i) {
        player.FileName = i % 2 ? stereo : m_wav;
        player.Open();
        player.Play();
        if (i % 8 == 0)
            QCoreApplication::processEvents(); // let retired sinks go now and then
    }
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 39, 5000); // each open aborted the play before
    QCOMPARE(player.NotifyValue(), TMPNotifyValues::nvAborted);
    QVERIFY(spy.wait(10000));
    QCOMPARE(spy.count(), 40);
    QCOMPARE(player.NotifyValue(), TMPNotifyValues::nvSuccessful);
}

// A valid file holding no samples still reports the end of its playback.
void TestSoundServerBackend::soundWithoutSamplesEndsAtOnce()
{
    if (!haveOutputDevice())
        QSKIP("no audio output (start one with tools/pulse-start.sh)");
    const QString empty = m_dir.filePath(QStringLiteral("sem-amostras.wav"));
    QVERIFY(writeTone(empty, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1, 0.0));

    TMediaPlayer player;
    QSignalSpy spy(&player, &TMediaPlayer::Notify);
    player.FileName = empty;
    player.Open();
    QVERIFY(player.backend()->atEnd());
    player.Play();
    QVERIFY(spy.wait(5000));
    QCOMPARE(player.NotifyValue(), TMPNotifyValues::nvSuccessful);
    player.Play(); // and again
    QVERIFY(spy.wait(5000));
    QCOMPARE(spy.count(), 2);
}

QTEST_MAIN(TestSoundServerBackend)
#include "tst_soundserverbackend.moc"
