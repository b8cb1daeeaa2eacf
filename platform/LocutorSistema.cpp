#include "common/Registro.h"
#include "platform/Locutor.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>
#include <atomic>
#include <optional>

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

void CriarLocutorSemEsperar(QObject* contexto, std::function<void(std::unique_ptr<Locutor>)> pronto)
{
    QThread* destino = contexto->thread();
    QPointer<QObject> alvo(contexto);
    QThread* t = QThread::create([destino, alvo, pronto = std::move(pronto)]() mutable {
        std::unique_ptr<Locutor> locutor = CriarLocutorDoSistema();
        // Made here, used on the GUI thread: it and its engine go there now.
        locutor->moveToThread(destino);
        auto* entregue = locutor.release();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alvo, entregue, pronto = std::move(pronto)] {
                std::unique_ptr<Locutor> l(entregue);
                if (alvo)
                    pronto(std::move(l));
            },
            Qt::QueuedConnection);
    });
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start(QThread::LowPriority);
}
