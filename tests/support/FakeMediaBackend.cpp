/*
 * Stands in for real audio: it makes no sound, but checks that files exist, tracks whether one is
 * open, playing or at its start, and records the calls. install() puts a factory in the current
 * context, and last() gives a test the newest live instance it made. Playback never ends by
 * itself; the test ends it with finishPlayback(), which emits finished.
 */
#include "FakeMediaBackend.h"

#include "common/Contexto.h"
#include "common/Exceptions.h"
#include "platform/MediaPlayer.h"

#include <QFileInfo>

namespace
{
// Holds pointers without owning them. The constructor adds and the destructor removes, so last()
// cannot return a deleted fake.
QList<FakeMediaBackend*>& liveFakes()
{
    static QList<FakeMediaBackend*> list;
    return list;
}
} // namespace

QString FakeMediaBackend::missingFileText()
{
    return QStringLiteral("System error : No such file or directory.");
}

QString FakeMediaBackend::unreadableFileText()
{
    return QStringLiteral("File contains data in an unknown format.");
}

FakeMediaBackend::FakeMediaBackend(QObject* parent)
    : MediaBackend(parent)
{
    liveFakes().append(this);
}

FakeMediaBackend::~FakeMediaBackend()
{
    liveFakes().removeAll(this);
}

void FakeMediaBackend::install()
{
    ContextoAtual().backendAudio = [] { return std::make_unique<FakeMediaBackend>(); };
}

void FakeMediaBackend::uninstall()
{
    ContextoAtual().backendAudio = nullptr;
}

FakeMediaBackend* FakeMediaBackend::last()
{
    return liveFakes().isEmpty() ? nullptr : liveFakes().constLast();
}

void FakeMediaBackend::record(Call call)
{
    // Stored before the hook runs, so onCall already finds the call in the log.
    m_calls.append(call);
    if (onCall)
        onCall(call);
}

void FakeMediaBackend::open(const QString& fileName)
{
    // Recorded before the checks, so a failed open is logged too. A throw leaves the earlier file
    // and flags as they were.
    record({ Call::Open, fileName, false });
    const QFileInfo fi(fileName);
    if (fileName.isEmpty() || !fi.exists() || fi.isDir())
        throw Exception(missingFileText());
    if (m_unreadable.contains(fileName))
        throw Exception(unreadableFileText());
    m_file = fileName;
    m_open = true;
    m_playing = false;
    m_atEnd = false;
    m_atStart = true;
}

void FakeMediaBackend::close()
{
    if (!m_open)
        return;
    record({ Call::Close, m_file, false });
    m_open = false;
    m_playing = false;
    m_file.clear();
}

bool FakeMediaBackend::play()
{
    // A refused play leaves no record.
    if (!m_open || refusePlay)
        return false;
    // Worked out before the flags change: after open(), the first play logs "start" and a second
    // one "resume".
    record({ Call::Play, m_file, m_atStart && !m_playing });
    m_playing = true;
    m_atStart = false;
    return true;
}

void FakeMediaBackend::rewind()
{
    m_atEnd = false;
    m_atStart = true;
}

bool FakeMediaBackend::finishPlayback(Result result)
{
    if (!m_playing)
        return false;
    // State is updated before the signal, so a slot that calls play() again is not overwritten
    // afterwards.
    m_playing = false;
    if (result == Result::Success)
        m_atEnd = true;
    emit finished(result);
    return true;
}

QStringList FakeMediaBackend::log() const
{
    QStringList out;
    for (const Call& c : m_calls) {
        switch (c.kind) {
        case Call::Open:
            out << QStringLiteral("open ") + c.fileName;
            break;
        case Call::Play:
            out << QStringLiteral("play ") + c.fileName
                    + (c.fromStart ? QStringLiteral(" start") : QStringLiteral(" resume"));
            break;
        case Call::Close:
            out << QStringLiteral("close ") + c.fileName;
            break;
        }
    }
    return out;
}

int FakeMediaBackend::playCount() const
{
    int n = 0;
    for (const Call& c : m_calls)
        n += c.kind == Call::Play ? 1 : 0;
    return n;
}
