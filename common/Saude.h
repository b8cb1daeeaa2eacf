#pragma once
// The panel's health as the status endpoint reports it: a few counters and times that
// the panel and the start-up write as things happen (any thread) and that the endpoint
// reads as one snapshot from its own thread. Numbers, states, the strip's text and
// the number of the call on screen: never a name or a password.
#include "common/InformeTela.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

// What the panel is doing, as a monitoring system sees it.
enum class EstadoPainel {
    Iniciando, // start-up: settings, lock, database, registration
    AguardandoServidor, // the waiting display: the database server is not there yet
    Exibindo, // the poll answers and the calls are on screen
    ConexaoPerdida, // the poll fails: the last calls stay, the strip says so
    // The poll answers, but the platform has not exposed the shown window for longer
    // than kMsLimiteSemExposicao: the calls are not on screen (EstadoMostrado).
    JanelaNaoExposta,
};
inline constexpr std::array<EstadoPainel, 5> kEstadosPainel
    = { EstadoPainel::Iniciando, EstadoPainel::AguardandoServidor, EstadoPainel::Exibindo,
          EstadoPainel::ConexaoPerdida, EstadoPainel::JanelaNaoExposta };
// The state's name in the metrics and in the JSON ("exibindo", …).
const char* NomeEstado(EstadoPainel e);

// Why a poll did not answer.
enum class FalhaConsulta {
    Nenhuma,
    ErroBanco, // the engine refused the statement (or any other error)
    LinkPerdido, // the connection to the server is gone
    PrazoEsgotado, // the answer did not come in time
};
inline constexpr std::array<FalhaConsulta, 3> kFalhasConsulta
    = { FalhaConsulta::ErroBanco, FalhaConsulta::LinkPerdido, FalhaConsulta::PrazoEsgotado };
// The failure's name in the metrics and in the JSON ("erro_banco", …).
const char* NomeFalha(FalhaConsulta f);

// Upper bounds (seconds) of the poll duration histogram's buckets; +Inf follows.
inline constexpr std::array<double, 11> kLimitesDuracaoConsulta
    = { 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1.0, 2.5, 5.0, 10.0 };

// How long the shown window may stay unexposed before it counts as showing nothing.
// Compositors withhold exposure for a moment while they map the window, change a mode
// or switch outputs; longer than the 5 s a late call is allowed (PrazoAtrasoMs), the
// people in front of the screen miss calls.
inline constexpr qint64 kMsLimiteSemExposicao = 5000;

// What the panel shows, given what it believes (`estado`, from its polls) and what the
// platform reports: its window, shown by the panel, has not been exposed on an output for
// `msSemExposicao` (0 while it is exposed or not shown). Calls it believes on screen
// (Exibindo) count as not shown (JanelaNaoExposta) beyond kMsLimiteSemExposicao; a lost
// connection stays what it is, its own report being already the graver one.
EstadoPainel EstadoMostrado(EstadoPainel estado, qint64 msSemExposicao);

// Who the panel is: set once the start-up knows it.
struct IdentidadeSaude {
    QString versao;
    qint64 loja = 0;
    qint64 painel = 0;
    qint64 terminal = 0;
    QString servidor; // database server name, as configured
    QString banco; // database file, without the server
};

// Everything the endpoint shows, at one moment.
struct FotoSaude {
    IdentidadeSaude identidade;
    EstadoPainel estado = EstadoPainel::Iniciando; // as shown (EstadoMostrado)
    bool houveConsultaBoa = false;
    // Since the last poll that answered; since the start while none has.
    double segundosDesdeConsultaBoa = 0;
    quint64 consultas = 0; // every poll, answered or not
    std::array<quint64, kFalhasConsulta.size()> falhas {}; // in kFalhasConsulta order
    // Polls per bucket (not cumulative); the last one counts those above every limit.
    std::array<quint64, kLimitesDuracaoConsulta.size() + 1> duracoes {};
    double somaDuracoesSegundos = 0;
    quint64 chamadasExibidas = 0; // new calls shown since the start
    // Seconds since 1970 (UTC) when the last new call came on screen; 0: none yet.
    double ultimaChamadaEpoca = 0;
    quint64 problemasAlerta = 0;
    double segundosAtivo = 0;
    // Filled by the endpoint from the operating system; empty where unknown.
    std::optional<qint64> memoriaResidenteBytes;
    // Longest wait of the GUI thread in the last minute; empty until measured.
    std::optional<double> travamentoGuiSegundos;
    QString textoFaixa; // the last text shown on the status strip
    bool faixaVisivel = false;

    // ---- what the screen holds, as the view reports it (telaConhecida: it has)
    bool telaConhecida = false;
    InformeTela tela;
    // When the call shown big went up (Unix seconds); 0: none yet.
    double exibidaEpoca = 0;
    // The poll read a newer call than the one shown, for longer than tela.msPrazoAtraso.
    bool chamadaAtrasada = false;
    bool esperaVisivel = false; // the waiting display (server not there yet) is up
    double pinturaEpoca = 0; // when the window last painted (Unix seconds); 0: never
    // How long the shown window has been without exposure; 0 while it is exposed or not
    // shown.
    double segundosSemExposicao = 0;
};

class Saude
{
public:
    // Milliseconds of a steady clock and of the wall clock (since 1970, UTC); empty
    // means the real ones. Tests pass their own.
    using Relogio = std::function<qint64()>;
    explicit Saude(Relogio monotonico = {}, Relogio epoca = {});

    void DefinirIdentidade(const IdentidadeSaude& identidade);
    void DefinirEstado(EstadoPainel estado);
    // One poll ended after `iDuracaoMs`, answered (Nenhuma) or not.
    void RegistrarConsulta(qint64 iDuracaoMs, FalhaConsulta falha);
    // A new call came on screen.
    void RegistrarChamadaExibida();
    // The alert sound could not start or did not play.
    void RegistrarProblemaAlerta();
    // The status strip shows `sTexto` (visible) or was taken away (the last text stays).
    void DefinirFaixa(const QString& sTexto, bool bVisivel);
    // A measured wait of the GUI thread: the snapshot keeps the longest of the last minute.
    void AnotarTravamentoGui(qint64 iMs);
    // What the panel's window holds now (each time it changes).
    void AtualizarTela(const InformeTela& tela);
    // The window painted.
    void AnotarPintura();
    // The waiting display came up or went away.
    void DefinirEsperaVisivel(bool bVisivel);
    // The state the snapshot would report now (EstadoMostrado): cheap enough for each
    // tick, as the service's status line follows it.
    EstadoPainel EstadoAtual() const;

    FotoSaude Foto() const;

private:
    qint64 AgoraMonotonico() const;
    qint64 MsSemExposicao(qint64 agora) const; // under m_trava

    Relogio m_monotonico;
    Relogio m_epoca;
    mutable std::mutex m_trava;
    FotoSaude m_dados; // the counters; times below
    qint64 m_msInicio = 0;
    qint64 m_msUltimaBoa = -1;
    // The longest wait per ten-second slot of the last minute, by slot number.
    struct Fatia {
        qint64 numero = -1;
        qint64 maximoMs = 0;
    };
    std::array<Fatia, 6> m_travamentos {};
    bool m_travamentoMedido = false;
    qint64 m_msExibidaMudou = -1; // when the call shown last changed
    qint64 m_msAtrasoDesde = -1; // since when a newer call is read than shown; -1: not
    // Since when the window has been shown without exposure; -1: exposed or not shown.
    qint64 m_msSemExposicaoDesde = -1;
};

// The process's own registry.
Saude& SaudePainel();
