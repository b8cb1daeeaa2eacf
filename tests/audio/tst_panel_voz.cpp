// The spoken call through the real sound server and speech engine: the null sink's
// monitor is recorded while the panel takes a new call, and the recording is cut into
// stretches of sound. The alert file starts with a pause, so a chime stands apart
// from whatever sounded before it.
#include "common/Contexto.h"
#include "panel/AnuncioChamada.h"
#include "panel/Painel.h"
#include "platform/Locutor.h"
#include "platform/MediaPlayer.h"
#include "support/BancadaPainel.h"
#include "support/OrigemSimulada.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <optional>
#include <sndfile.h>
#include <vector>

namespace
{

constexpr int kTaxa = 16000;
constexpr double kJanela = 0.02; // seconds per measured window
constexpr double kPausaInicial = 0.8; // silence at the start of the alert file
constexpr double kToque = 0.25; // then the tone

// The alert: a pause, then a 1 kHz tone.
bool GravarAlerta(const QString& caminho)
{
    SF_INFO info {};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(caminho).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const int pausa = int(kPausaInicial * info.samplerate);
    const int toque = int(kToque * info.samplerate);
    std::vector<float> dados(size_t(pausa + toque), 0.0f);
    for (int i = 0; i < toque; ++i)
        dados[size_t(pausa + i)] = float(0.5 * std::sin(2 * M_PI * 1000.0 * i / info.samplerate));
    const bool ok
        = sf_writef_float(f, dados.data(), sf_count_t(dados.size())) == sf_count_t(dados.size());
    sf_close(f);
    return ok;
}

struct Trecho {
    double inicio = 0;
    double fim = 0;
    double duracao() const { return fim - inicio; }
};

// Records the null sink's monitor as mono 16-bit PCM and finds the stretches of sound.
class Gravador
{
public:
    bool iniciar()
    {
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (parec.isEmpty())
            return false;
        m_proc.setProgram(parec);
        m_proc.setArguments({ "-d", "nullsink.monitor", "--raw", "--format=s16le", "--channels=1",
            "--rate=" + QString::number(kTaxa), "--latency-msec=20" });
        QObject::connect(&m_proc, &QProcess::readyReadStandardOutput, &m_proc,
            [this] { m_dados += m_proc.readAllStandardOutput(); });
        m_proc.start();
        return m_proc.waitForStarted(5000);
    }
    ~Gravador()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }
    double segundos() const { return double(m_dados.size() / 2) / kTaxa; }
    // What sounded before now is left out of the analysis (shown as silence).
    void esquecerAteAgora() { m_desde = segundos(); }

    // Per window: silence, the alert's tone, or other sound (the voice). The tone is
    // told by its zero crossings: a 1 kHz sine crosses 40 times in 20 ms.
    enum class Som { Nada, Toque, Outro };
    std::vector<Som> janelas() const
    {
        const auto* s = reinterpret_cast<const qint16*>(m_dados.constData());
        const qsizetype n = m_dados.size() / 2;
        const qsizetype tam = qsizetype(kJanela * kTaxa);
        std::vector<Som> r;
        for (qsizetype at = 0; at + tam <= n; at += tam) {
            double soma = 0;
            int cruzamentos = 0;
            for (qsizetype i = at; i < at + tam; ++i) {
                soma += double(s[i]) * s[i];
                if (i > at && (s[i - 1] < 0) != (s[i] < 0))
                    ++cruzamentos;
            }
            if (double(at) / kTaxa < m_desde || std::sqrt(soma / double(tam)) <= 800.0)
                r.push_back(Som::Nada);
            else
                r.push_back(cruzamentos >= 37 && cruzamentos <= 43 ? Som::Toque : Som::Outro);
        }
        return r;
    }
    // The chimes: runs of tone windows.
    std::vector<Trecho> toques() const
    {
        std::vector<Trecho> r;
        const std::vector<Som> a = janelas();
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != Som::Toque)
                continue;
            const double t = double(i) * kJanela;
            // A loaded machine can drop a few windows in the middle of a chime.
            if (!r.empty() && t - r.back().fim <= 5 * kJanela)
                r.back().fim = t + kJanela;
            else
                r.push_back({ t, t + kJanela });
        }
        // Speech has a few tone-like windows of its own; a chime lasts much longer.
        std::erase_if(r, [](const Trecho& t) { return t.duracao() < kToque - 0.1; });
        return r;
    }
    // Seconds of sound between two moments of the recording.
    double somEntre(double de, double ate, bool soVoz = false) const
    {
        const std::vector<Som> a = janelas();
        double s = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const double t = double(i) * kJanela;
            if (a[i] != Som::Nada && (!soVoz || a[i] == Som::Outro) && t >= de && t < ate)
                s += kJanela;
        }
        return s;
    }
    // Seconds of sound other than the tone after the second chime; -1 while the
    // recording does not hold two chimes yet.
    double vozAposDoisToques(double* fimSegundo = nullptr) const
    {
        const std::vector<Trecho> ts = toques();
        if (ts.size() < 2)
            return -1;
        if (fimSegundo)
            *fimSegundo = ts[1].fim;
        return somEntre(ts[1].fim, 1e9, true);
    }
    QString descrever() const
    {
        QStringList s;
        for (const Trecho& t : toques())
            s << QStringLiteral("toque %1-%2").arg(t.inicio, 0, 'f', 2).arg(t.fim, 0, 'f', 2);
        s << QStringLiteral("voz %1 s em %2 s")
                 .arg(somEntre(0, 1e9, true), 0, 'f', 2)
                 .arg(segundos(), 0, 'f', 2);
        const std::vector<Som> a = janelas();
        QString mapa;
        for (size_t i = 0; i < a.size(); i += 5) // one sign per 0.1 s
            mapa += a[i] == Som::Nada ? QLatin1Char('.')
                : a[i] == Som::Toque  ? QLatin1Char('T')
                                      : QLatin1Char('v');
        s << mapa;
        return s.join(QStringLiteral(", "));
    }

private:
    QProcess m_proc;
    QByteArray m_dados;
    double m_desde = 0;
};

ResultadoConsulta Chamada(int32_t seq, const QString& senha, const QString& nome)
{
    return ResultadoConsulta::Linhas({ { senha, nome, seq, {} } });
}

const QString kNomeLongo = QStringLiteral("Maria Aparecida da Conceição dos Santos Oliveira");

} // namespace

class TstPanelVoz : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_alerta;
    std::optional<BancadaPainel> m_bancada;
    OrigemSimulada m_origem; // its answer set before each tick
    Painel* m_painel = nullptr;
    Gravador* m_gravador = nullptr;

    // A panel that has polled once (no calls yet), its alert played twice per call.
    void CriarPainel(bool voz);
    void Tique()
    {
        QVERIFY(m_bancada->Consultar()); // ticks by hand
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void falaAposOsDoisToques();
    void chamadaMaisNovaCortaAFala();
    void semVozSoOsToques();
};

void TstPanelVoz::initTestCase()
{
    if (QMediaDevices::audioOutputs().isEmpty())
        QSKIP("no audio output (start one with tools/pulse-start.sh)");
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        QSKIP("parec is missing");
    m_alerta = m_dir.filePath(QStringLiteral("alerta.wav"));
    QVERIFY(GravarAlerta(m_alerta));
}

void TstPanelVoz::init()
{
    m_bancada.emplace();
    m_bancada->contexto->backendAudio = nullptr; // the sound server
    // the alert sound where the registration finds it
    QVERIFY(QFile::copy(m_alerta, m_bancada->Som(QStringLiteral("alerta.wav"), false)));
    m_origem.resposta = {};
}

void TstPanelVoz::cleanup()
{
    m_painel = nullptr;
    m_bancada.reset();
    delete m_gravador;
    m_gravador = nullptr;
}

void TstPanelVoz::CriarPainel(bool voz)
{
    m_bancada->cadastro.iPNL_QTDEALERTA = 2;
    m_bancada->cadastro.recursos.bVoz = voz;
    m_painel = &m_bancada->MontarPainel(m_origem);
    if (voz)
        m_painel->controle.anuncio()->setLocutor(CriarLocutorDoSistema());
    Tique();
    m_gravador = new Gravador;
    QVERIFY(m_gravador->iniciar());
    // The sink is shared: start from half a second of quiet.
    Gravador& g = *m_gravador;
    QTRY_VERIFY_WITH_TIMEOUT(g.segundos() > 0.5 && g.somEntre(g.segundos() - 0.5, 1e9) == 0, 20000);
    g.esquecerAteAgora();
}

void TstPanelVoz::falaAposOsDoisToques()
{
    CriarPainel(true);
    m_origem.resposta = Chamada(1, QStringLiteral("322"), kNomeLongo);
    Tique();

    // Two chimes, then the sentence; wait until it has ended (a second of silence).
    Gravador& g = *m_gravador;
    QTRY_VERIFY2_WITH_TIMEOUT(
        g.vozAposDoisToques() > 1.0 && g.somEntre(g.segundos() - 1.0, 1e9) == 0,
        qPrintable(g.descrever()), 40000);
    double fimSegundo = 0;
    const double fala = g.vozAposDoisToques(&fimSegundo);
    // The speech may hold short tone-like stretches of its own; the first two are the
    // chimes, one after the other.
    const std::vector<Trecho> toques = g.toques();
    QVERIFY2(toques[0].duracao() < kToque + 0.1 && toques[1].duracao() < kToque + 0.1
            && toques[1].inicio - toques[0].fim > kPausaInicial - 0.1,
        qPrintable(g.descrever()));
    // Nothing but the chimes until the second one has ended.
    QVERIFY2(g.somEntre(0, fimSegundo, true) < 0.2, qPrintable(g.descrever()));
    // Well over half a second: the whole sentence, not a click.
    QVERIFY2(fala > 1.5, qPrintable(g.descrever()));
}

void TstPanelVoz::chamadaMaisNovaCortaAFala()
{
    CriarPainel(true);
    m_origem.resposta = Chamada(1, QStringLiteral("322"), kNomeLongo);
    Tique();
    Gravador& g = *m_gravador;
    // The sentence has begun, and the engine says so.
    Locutor* locutor = m_painel->controle.anuncio()->locutor();
    QTRY_VERIFY2_WITH_TIMEOUT(
        g.vozAposDoisToques() > 0.5 && locutor->falando(), qPrintable(g.descrever()), 40000);

    const double corte = g.segundos();
    m_origem.resposta = Chamada(2, QStringLiteral("323"), QStringLiteral("Ana"));
    Tique();
    // The new call's chimes begin only after the pause at the start of the file: any
    // voice right after the cut would be the old sentence going on.
    QTRY_VERIFY_WITH_TIMEOUT(g.segundos() > corte + kPausaInicial, 10000);
    QVERIFY2(
        g.somEntre(corte + 0.35, corte + kPausaInicial - 0.05) == 0, qPrintable(g.descrever()));
    // The new call gets its two chimes and then its own sentence.
    auto novosToques = [&] {
        std::vector<Trecho> r = g.toques();
        std::erase_if(r, [&](const Trecho& t) { return t.inicio < corte; });
        return r;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(
        novosToques().size() >= 2 && g.somEntre(novosToques()[1].fim, 1e9, true) > 0.5,
        qPrintable(g.descrever()), 40000);
}

void TstPanelVoz::semVozSoOsToques()
{
    CriarPainel(false);
    m_origem.resposta = Chamada(1, QStringLiteral("322"), kNomeLongo);
    Tique();
    Gravador& g = *m_gravador;
    double fimSegundo = 0;
    QTRY_VERIFY2_WITH_TIMEOUT(
        g.vozAposDoisToques(&fimSegundo) >= 0, qPrintable(g.descrever()), 20000);
    // Long after the moment a sentence would have started: still nothing.
    QTRY_VERIFY_WITH_TIMEOUT(g.segundos() > fimSegundo + 4.0, 20000);
    QCOMPARE(g.toques().size(), size_t(2));
    QVERIFY2(g.somEntre(0, 1e9, true) < 0.2, qPrintable(g.descrever()));
}

QTEST_MAIN(TstPanelVoz)
#include "tst_panel_voz.moc"
