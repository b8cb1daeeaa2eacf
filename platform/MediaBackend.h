#pragma once
// What TMediaPlayer needs of an audio back end: open one file, play it from the
// current position, rewind, stop and close, and say when a playback ended by itself.
// The player turns these into completion notifications; a back end never has to
// know about superseded or aborted playbacks.
#include <QObject>
#include <QString>

class MediaBackend : public QObject
{
    Q_OBJECT
public:
    enum class Result { Success, Failure };

    using QObject::QObject;
    ~MediaBackend() override = default;

    // Opens the file (the caller closed any earlier one). Raises Exception with the
    // media layer's own description when the file cannot be opened.
    virtual void open(const QString& fileName) = 0;
    // Stops any playback and closes; nothing when no file is open. Never raises and
    // emits no finished().
    virtual void close() = 0;
    // Starts (or keeps) playing from the current position and returns at once.
    // False when the request is refused (no file open, device unavailable).
    virtual bool play() = 0;
    // Moves the playing position back to the start of the file.
    virtual void rewind() = 0;

    virtual bool isOpen() const = 0;
    virtual bool isPlaying() const = 0;
    // True when the playing position stands at the end of the file.
    virtual bool atEnd() const = 0;

signals:
    // A playback ended by itself: it reached the end (Success) or the device
    // reported an error (Failure). Emitted from the GUI thread.
    void finished(MediaBackend::Result result);
};
