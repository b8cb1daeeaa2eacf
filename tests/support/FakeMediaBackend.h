#pragma once
// Deterministic audio back end for tests: no device, no timing. It records what the
// player asked of it and ends a playback only when the test says so.
//
//   ContextoInstalado contexto;             // gives the real back end back at the end
//   FakeMediaBackend::install();            // players created from now on use fakes
//   ... create the window / player ...
//   FakeMediaBackend* fake = FakeMediaBackend::last();
//   fake->finishPlayback(MediaBackend::Result::Success);
//   QTRY_COMPARE(...);                      // the notification comes via the event loop
//   FakeMediaBackend::uninstall();
#include "platform/MediaBackend.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>

class FakeMediaBackend : public MediaBackend
{
    Q_OBJECT
public:
    struct Call {
        enum Kind { Open, Play, Close } kind;
        QString fileName; // the file open at the time (for Open: the one asked for)
        bool fromStart = false; // Play only: the playback began at the start of the file
    };

    // Error texts of open(), worded like the sound library's.
    static QString missingFileText();
    static QString unreadableFileText();

    explicit FakeMediaBackend(QObject* parent = nullptr);
    ~FakeMediaBackend() override;

    // Makes every TMediaPlayer created from now on use a new fake.
    static void install();
    // Back to the real back end.
    static void uninstall();
    // The most recently created fake still alive (nullptr when none).
    static FakeMediaBackend* last();

    // open() of this path fails with unreadableFileText() although the file exists.
    void markUnreadable(const QString& fileName) { m_unreadable.insert(fileName); }
    // While set, play() is refused (returns false).
    bool refusePlay = false;
    // Told of each call as it is recorded (also of the close a dying player makes).
    std::function<void(const Call&)> onCall;

    // Ends the running playback with the given result: Success leaves the position at
    // the end of the file, Failure where it was. False when nothing is playing.
    bool finishPlayback(Result result);

    // What was asked, in order.
    const QList<Call>& calls() const { return m_calls; }
    // The same as text lines: "open <file>", "play <file> [start|resume]", "close <file>".
    QStringList log() const;
    int playCount() const;
    void clearCalls() { m_calls.clear(); }
    QString currentFile() const { return m_file; }

    void open(const QString& fileName) override;
    void close() override;
    bool play() override;
    void rewind() override;
    bool isOpen() const override { return m_open; }
    bool isPlaying() const override { return m_playing; }
    bool atEnd() const override { return m_atEnd; }

private:
    void record(Call call);

    QList<Call> m_calls;
    QSet<QString> m_unreadable;
    QString m_file;
    bool m_open = false;
    bool m_playing = false;
    bool m_atEnd = false;
    bool m_atStart = true;
};
