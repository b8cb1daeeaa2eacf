#pragma once
// Reads sentences aloud. The panel speaks through this interface so that tests can
// put a fake in its place.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class Locutor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Locutor() override = default;

    // Starts reading `texto` and returns at once; a sentence still being read stops
    // first.
    virtual void falar(const QString& texto) = 0;
    // Stops at once; nothing when silent.
    virtual void parar() = 0;
    virtual bool falando() const = 0;
};

// The system's speech engine (speech-dispatcher with espeak-ng on Linux, the
// installed voices on Windows) in Brazilian Portuguese, or another Portuguese voice
// when there is none for Brazil. Without any Portuguese voice it writes that once to
// the event log and stays silent; it never shows a box. Creating it can take several
// seconds while the engine lists its voices.
std::unique_ptr<Locutor> CriarLocutorDoSistema();
// The same, made on a thread of its own so that the caller's thread never waits for
// the engine: `pronto` gets it on contexto's thread once it is ready, unless contexto
// is gone by then.
void CriarLocutorSemEsperar(
    QObject* contexto, std::function<void(std::unique_ptr<Locutor>)> pronto);
