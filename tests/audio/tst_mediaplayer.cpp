// TMediaPlayer over the deterministic fake back end: what reaches the back end, and
// which completion notifications come back, when and in which order.
#include "common/Contexto.h"
#include "common/Exceptions.h"
#include "gui/Boxes.h"
#include "gui/ErrorReport.h"
#include "platform/MediaPlayer.h"
#include "support/CaixasGravadas.h"
#include "support/FakeMediaBackend.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

// Drives a TMediaPlayer by hand with no sound device: a test sets FileName, calls Open, Play and
// Close, ends a playback itself with finishPlayback, then calls deliverQueued so that the queued
// notifications arrive. The outcome is read from two sides, the calls the fake logged and the
// values the player reported. The fake has to be installed before a player is built, which init
// does for each test and data row; cleanup empties the event queue and renews the context, so
// nothing carries over to the next test.
Q_DECLARE_METATYPE(TMPNotifyValues)

namespace
{
// Turns the value into a word, so that a failed comparison prints readable lists. The switch has
// no default, which lets a compiler warn when an enumerator is added; a value outside the
// enumeration gives "?".
QString name(TMPNotifyValues v)
{
    switch (v) {
    case TMPNotifyValues::nvSuccessful:
        return QStringLiteral("success");
    case TMPNotifyValues::nvSuperseded:
        return QStringLiteral("superseded");
    case TMPNotifyValues::nvAborted:
        return QStringLiteral("aborted");
    case TMPNotifyValues::nvFailure:
        return QStringLiteral("failure");
    }
    return QStringLiteral("?");
}

// Delivers everything the player has queued (its notifications are posted events).
void deliverQueued()
{
    // Dispatches the events already posted to this thread, without running an event loop, so a
    // test decides exactly when the notifications arrive.
    QCoreApplication::sendPostedEvents();
}
} // namespace

class TestMediaPlayer : public QObject
{
    Q_OBJECT
    // Whatever a test changes in the context goes back when it ends.
    std::optional<ContextoInstalado> m_contexto { std::in_place };

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void notifications_data();
    void notifications();
    void finishedFileIsRewound();
    void openErrors_data();
    void openErrors();
    void openClosesTheOpenFileFirst();
    void replayFromHandlerPlaysWholeSequence();
    void destroyedPlayerStopsAndStaysSilent();
    void errorInHandlerGoesToErrorReport();

private:
    QString makeFile(const QString& fileName);

    // Removed with its files when the test object is destroyed. Its own path also serves as the
    // folder that openErrors tries to open.
    QTemporaryDir m_dir;
    QString m_sound;
};

void TestMediaPlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_sound = makeFile(QStringLiteral("alerta.wav"));
}

void TestMediaPlayer::init()
{
    FakeMediaBackend::install();
}

void TestMediaPlayer::cleanup()
{
    // Leftover notifications are delivered now, while this test's context is still installed, and
    // not in the middle of the next test.
    deliverQueued();
    m_contexto.emplace();
}

// Returns an empty string when the file cannot be created. Four bytes are enough, as no test looks
// at audio content; the QFile closes on return, so the bytes are written before a player sees the
// path.
QString TestMediaPlayer::makeFile(const QString& fileName)
{
    const QString path = m_dir.filePath(fileName);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("RIFF");
    return path;
}

// Each step: open, play, close, finish-success, finish-failure, refuse (the device
// refuses plays from now on), deliver (run the event loop's queued notifications).
void TestMediaPlayer::notifications_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("runs to its end")
        << QStringList { "open", "play", "finish-success" } << QStringList { "success" };
    QTest::newRow("device error while playing")
        << QStringList { "open", "play", "finish-failure" } << QStringList { "failure" };
    QTest::newRow("close while playing")
        << QStringList { "open", "play", "close" } << QStringList { "aborted" };
    // The second open ends the running playback as a close would, and starts nothing itself, so a
    // single "aborted" comes.
    QTest::newRow("open while playing closes it")
        << QStringList { "open", "play", "open" } << QStringList { "aborted" };
    QTest::newRow("play while playing supersedes") << QStringList { "open", "play", "play",
        "finish-success" } << QStringList { "superseded", "success" };
    QTest::newRow("superseded then closed") << QStringList { "open", "play", "play", "close" }
                                            << QStringList { "superseded", "aborted" };
    // The "deliver" step lets the success arrive first, so the close finds a playback already
    // reported.
    QTest::newRow("close after the end reports nothing more") << QStringList { "open", "play",
        "finish-success", "deliver", "close" } << QStringList { "success" };
    QTest::newRow("second sequence after a reported end")
        << QStringList { "open", "play", "finish-success", "deliver", "play", "finish-success" }
        << QStringList { "success", "success" };
    QTest::newRow("close with nothing open") << QStringList { "close" } << QStringList {};
    QTest::newRow("play with nothing open") << QStringList { "play" } << QStringList {};
    QTest::newRow("play after close") << QStringList { "open", "close", "play" } << QStringList {};
    QTest::newRow("refused play") << QStringList { "open", "refuse", "play" } << QStringList {};
    // The running playback counts as superseded although its successor is refused; the refused
    // play adds no notification of its own.
    QTest::newRow("refused play after one that runs")
        << QStringList { "open", "play", "refuse", "play" } << QStringList { "superseded" };
}

void TestMediaPlayer::notifications()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);

    TMediaPlayer player;
    player.FileName = m_sound;
    auto* fake = qobject_cast<FakeMediaBackend*>(player.backend());
    QVERIFY(fake);

    QStringList got;
    // Reads the value at delivery, not when the playback ended. With open, play, play,
    // finish-success, both notifications are still queued at the end; the result "superseded",
    // "success" requires NotifyValue to change with each delivery.
    player.OnNotify = [&] { got << name(player.NotifyValue()); };
    // The signal must fire as often as the OnNotify callback runs.
    QSignalSpy notifySpy(&player, &TMediaPlayer::Notify);

    for (const QString& step : steps) {
        const qsizetype before = got.size();
        if (step == "open")
            player.Open();
        else if (step == "play")
            player.Play();
        else if (step == "close")
            player.Close();
        else if (step == "finish-success")
            QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
        else if (step == "finish-failure")
            QVERIFY(fake->finishPlayback(MediaBackend::Result::Failure));
        else if (step == "refuse")
            fake->refusePlay = true;
        else if (step == "deliver")
            deliverQueued();
        else
            QFAIL(qPrintable("unknown step " + step));
        // nothing is ever delivered from inside the call itself
        if (step != "deliver")
            QCOMPARE(got.size(), before);
    }
    // Most rows do not end with a "deliver" step, so what is still queued arrives here.
    deliverQueued();
    QCOMPARE(got, expected);
    QCOMPARE(notifySpy.count(), expected.size());
    // The guard is needed because constLast must not be called on an empty list.
    if (!expected.isEmpty())
        QCOMPARE(name(player.NotifyValue()), expected.constLast());
}

void TestMediaPlayer::finishedFileIsRewound()
{
    TMediaPlayer player;
    player.FileName = m_sound;
    auto* fake = qobject_cast<FakeMediaBackend*>(player.backend());
    player.Open();

    player.Play();
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    deliverQueued();
    player.Play(); // at the end: from the start again
    player.Play(); // still playing: goes on, no rewind
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Failure));
    deliverQueued();
    player.Play(); // stopped in the middle: goes on from there

    // Four plays: start, start after the success, resume while playing, resume after the failure.
    // Only a successful end sends the file back to its beginning.
    const QStringList expected { "open " + m_sound, "play " + m_sound + " start",
        "play " + m_sound + " start", "play " + m_sound + " resume",
        "play " + m_sound + " resume" };
    QCOMPARE(fake->log(), expected);
}

void TestMediaPlayer::openErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<QString>("message");

    QTest::newRow("missing") << QStringLiteral("nao-existe.wav") << false
                             << FakeMediaBackend::missingFileText();
    // An empty name stands for the temporary folder itself, which must give the same message as a
    // missing file.
    QTest::newRow("folder") << QString() << false << FakeMediaBackend::missingFileText();
    QTest::newRow("unreadable") << QStringLiteral("alerta.wav") << true
                                << FakeMediaBackend::unreadableFileText();
}

void TestMediaPlayer::openErrors()
{
    QFETCH(QString, file);
    QFETCH(bool, unreadable);
    QFETCH(QString, message);

    TMediaPlayer player;
    auto* fake = qobject_cast<FakeMediaBackend*>(player.backend());
    int notifications = 0;
    player.OnNotify = [&] { ++notifications; };

    // a playing file first: the failed open must still have closed it
    player.FileName = m_sound;
    player.Open();
    player.Play();

    player.FileName = file.isEmpty() ? m_dir.path() : m_dir.filePath(file);
    if (unreadable)
        fake->markUnreadable(player.FileName);
    try {
        player.Open();
        QFAIL("Open did not raise");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), message);
    }
    QVERIFY(!fake->isOpen());
    player.Play(); // nothing open: refused quietly
    // Counts the first playback only: the Play after the failed Open never became a playback.
    QCOMPARE(fake->playCount(), 1);
    deliverQueued();
    QCOMPARE(notifications, 1); // the aborted first playback only
    QCOMPARE(player.NotifyValue(), TMPNotifyValues::nvAborted);
}

void TestMediaPlayer::openClosesTheOpenFileFirst()
{
    const QString other = makeFile(QStringLiteral("outro.wav"));
    TMediaPlayer player;
    auto* fake = qobject_cast<FakeMediaBackend*>(player.backend());
    player.FileName = m_sound;
    player.Open();
    player.FileName = other;
    player.Open();
    player.Play();
    player.Close();
    // Nothing is open any more, so this second Close must leave no entry in the log.
    player.Close();
    const QStringList expected { "open " + m_sound, "close " + m_sound, "open " + other,
        "play " + other + " start", "close " + other };
    QCOMPARE(fake->log(), expected);
}

// The panel's way: each successful end plays again until the count is reached.
void TestMediaPlayer::replayFromHandlerPlaysWholeSequence()
{
    TMediaPlayer player;
    auto* fake = qobject_cast<FakeMediaBackend*>(player.backend());
    player.FileName = m_sound;
    int plays = 0;
    player.OnNotify = [&] {
        // From plays = 1, the first success makes it 2 and the second makes it 3, each starting a
        // playback; the third finds 3 and stops.
        if (player.NotifyValue() == TMPNotifyValues::nvSuccessful && plays < 3) {
            ++plays;
            player.Play();
        }
    };
    player.Open();
    plays = 1;
    player.Play();
    // the test stands for the device: end each playback once it is running
    for (int i = 0; i < 3; ++i) {
        // Spins the event loop until the queued success has reached the handler and its Play has
        // run; on the first pass it already holds.
        QTRY_VERIFY(fake->isPlaying());
        QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    }
    QTRY_COMPARE(player.NotifyValue(), TMPNotifyValues::nvSuccessful);
    // The value was already successful from the earlier rounds, so this call is what makes sure
    // the third notification has been handled before the counts are checked.
    deliverQueued();
    QCOMPARE(plays, 3);
    QCOMPARE(fake->playCount(), 3);
    QVERIFY(!fake->isPlaying());
    for (const FakeMediaBackend::Call& c : fake->calls())
        if (c.kind == FakeMediaBackend::Call::Play)
            QVERIFY(c.fromStart);
}

void TestMediaPlayer::destroyedPlayerStopsAndStaysSilent()
{
    int notifications = 0;
    QStringList closed;
    {
        auto player = std::make_unique<TMediaPlayer>();
        auto* fake = qobject_cast<FakeMediaBackend*>(player->backend());
        player->OnNotify = [&] { ++notifications; };
        player->FileName = m_sound;
        player->Open();
        player->Play();
        player->Play(); // a superseded notification is now queued
        QVERIFY(fake->isPlaying());
        // Set after both plays, so it sees the Close made while the player is destroyed. The names
        // go to a list outside the block, because the fake and its log are gone afterwards.
        fake->onCall = [&closed](const FakeMediaBackend::Call& c) {
            if (c.kind == FakeMediaBackend::Call::Close)
                closed << c.fileName;
        };
    }
    deliverQueued();
    QCOMPARE(notifications, 0);
    QCOMPARE(closed, QStringList { m_sound });
    // The back end must have gone together with its player.
    QCOMPARE(FakeMediaBackend::last(), nullptr);
}

void TestMediaPlayer::errorInHandlerGoesToErrorReport()
{
    QStringList shown;
    ContextoAtual().respostaCaixa = ([&](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        if (e.kind == Boxes::Kind::Error)
            shown << e.text;
        return RespostaDaCaixa(Resposta::Ok);
    });
    TMediaPlayer player;
    player.OnError = &HandleException; // as the panel wires it
    auto* fake = qobject_cast<FakeMediaBackend*>(player.backend());
    player.OnNotify = [] { throw Exception(QStringLiteral("falhou no aviso")); };
    player.FileName = m_sound;
    player.Open();
    player.Play();
    QVERIFY(fake->finishPlayback(MediaBackend::Result::Success));
    deliverQueued();
    QCOMPARE(shown, QStringList { QStringLiteral("falhou no aviso.") });
}

QTEST_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
