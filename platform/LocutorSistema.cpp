#include "common/Registro.h"
#include "platform/Locutor.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace
{

bool Portugues(const QLocale& l)
{
    return l.language() == QLocale::Portuguese;
}

// Brazil first, then any other Portuguese locale of the engine.
std::optional<QLocale> LocalePortugues(const QTextToSpeech& tts)
{
    std::optional<QLocale> outro;
    for (const QLocale& l : tts.availableLocales()) {
        if (!Portugues(l))
            continue;
        if (l.territory() == QLocale::Brazil)
            return l;
        if (!outro)
            outro = l;
    }
    return outro;
}

// The plain Brazilian voice when the engine names one (espeak-ng lists "Portuguese
// (Brazil)" beside its many "+variant" voices and a European one under the same
// locale); otherwise the engine's choice for the locale stays.
void EscolherVoz(QTextToSpeech& tts)
{
    const QList<QVoice> vozes = tts.availableVoices();
    for (const QVoice& v : vozes)
        if ((v.name().contains(QLatin1String("Brazil"))
                || v.name().contains(QLatin1String("Brasil")))
            && !v.name().contains(QLatin1Char('+'))) {
            tts.setVoice(v);
            return;
        }
    for (const QVoice& v : vozes)
        if (v.locale().territory() == QLocale::Brazil) {
            tts.setVoice(v);
            return;
        }
}

class LocutorSistema final : public Locutor
{
public:
    LocutorSistema()
    {
        for (const QString& motor : QTextToSpeech::availableEngines()) {
            auto tts = std::make_unique<QTextToSpeech>(motor);
            if (tts->state() == QTextToSpeech::Error)
                continue;
            if (const auto locale = LocalePortugues(*tts)) {
                tts->setLocale(*locale);
                EscolherVoz(*tts);
                // a child, so that it moves along when the speaker changes threads
                m_tts = tts.release();
                m_tts->setParent(this);
                return;
            }
        }
        static std::atomic_bool avisado { false };
        if (!avisado.exchange(true))
            RegistrarEvento(QStringLiteral(
                "Voz: nenhuma voz em português instalada; as chamadas não serão faladas."));
    }

    void falar(const QString& texto) override
    {
        if (!m_tts)
            return;
        m_tts->stop(QTextToSpeech::BoundaryHint::Immediate);
        m_tts->say(texto);
    }
    void parar() override
    {
        if (m_tts)
            m_tts->stop(QTextToSpeech::BoundaryHint::Immediate);
    }
    bool falando() const override { return m_tts && m_tts->state() == QTextToSpeech::Speaking; }

private:
    QTextToSpeech* m_tts = nullptr; // child
};

} // namespace

std::unique_ptr<Locutor> CriarLocutorDoSistema()
{
    return std::make_unique<LocutorSistema>();
}

namespace
{

// A speaker being made on a thread of its own, and what it made.
struct Preparo {
    QThread* thread = nullptr;
    std::mutex mutex;
    std::unique_ptr<Locutor> feito;
};

// Threads making a speaker that were not joined yet; GUI thread only.
std::vector<std::shared_ptr<Preparo>>& EmPreparo()
{
    static std::vector<std::shared_ptr<Preparo>> v;
    return v;
}

void Juntar(const std::shared_ptr<Preparo>& p)
{
    p->thread->wait();
    delete p->thread;
    p->thread = nullptr;
    std::erase(EmPreparo(), p);
}

// Run by the application's destructor: a speaker still being made is waited for, so
// no thread of it outlives the application; what it made is dropped here too.
void JuntarTodos()
{
    while (!EmPreparo().empty()) {
        const std::shared_ptr<Preparo> p = EmPreparo().back();
        Juntar(p);
        std::lock_guard trava(p->mutex);
        p->feito.reset();
    }
}

} // namespace

void CriarLocutorSemEsperar(QObject* contexto, std::function<void(std::unique_ptr<Locutor>)> pronto)
{
    static const bool bRotina = [] {
        qAddPostRoutine(JuntarTodos);
        return true;
    }();
    Q_UNUSED(bRotina);
    QThread* destino = contexto->thread();
    auto preparo = std::make_shared<Preparo>();
    preparo->thread = QThread::create([destino, preparo] {
        std::unique_ptr<Locutor> locutor = CriarLocutorDoSistema();
        // Made here, used on the GUI thread: it and its engine go there now.
        locutor->moveToThread(destino);
        std::lock_guard trava(preparo->mutex);
        preparo->feito = std::move(locutor);
    });
    EmPreparo().push_back(preparo);
    // Delivered on contexto's thread, and only while contexto exists; otherwise the
    // thread is joined when the application ends.
    QObject::connect(
        preparo->thread, &QThread::finished, contexto,
        [preparo, pronto = std::move(pronto)] {
            if (!preparo->thread)
                return;
            Juntar(preparo);
            std::unique_ptr<Locutor> l;
            {
                std::lock_guard trava(preparo->mutex);
                l = std::move(preparo->feito);
            }
            if (l)
                pronto(std::move(l));
        },
        Qt::QueuedConnection);
    preparo->thread->start(QThread::LowPriority);
}
