/*
 * Collects the panel's counters, times and screen reports under one mutex and turns them into one
 * snapshot. Writers change m_dados or keep monotonic marks beside it, where -1 means not happening
 * or not yet; Foto copies m_dados and derives the ages, the delay flag and the shown state from
 * those marks. Ages come from the monotonic clock, so a change of the wall clock does not disturb
 * them.
 */
#include "common/Saude.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <algorithm>

namespace
{
constexpr qint64 kMsFatia = 10000; // six slots make the minute
} // namespace

const char* NomeEstado(EstadoPainel e)
{
    switch (e) {
    case EstadoPainel::Iniciando:
        return "iniciando";
    case EstadoPainel::AguardandoServidor:
        return "aguardando_servidor";
    case EstadoPainel::Exibindo:
        return "exibindo";
    case EstadoPainel::ConexaoPerdida:
        return "conexao_perdida";
    case EstadoPainel::JanelaNaoExposta:
        return "janela_nao_exposta";
    }
    return "?";
}

EstadoPainel EstadoMostrado(EstadoPainel estado, qint64 msSemExposicao)
{
    // The limit itself is still tolerated: 5000 ms keeps Exibindo, 5001 ms gives JanelaNaoExposta.
    if (estado == EstadoPainel::Exibindo && msSemExposicao > kMsLimiteSemExposicao)
        return EstadoPainel::JanelaNaoExposta;
    return estado;
}

const char* NomeFalha(FalhaConsulta f)
{
    switch (f) {
    case FalhaConsulta::Nenhuma:
        return "nenhuma";
    case FalhaConsulta::ErroBanco:
        return "erro_banco";
    case FalhaConsulta::LinkPerdido:
        return "link_perdido";
    case FalhaConsulta::PrazoEsgotado:
        return "prazo_esgotado";
    }
    return "?";
}

Saude::Saude(Relogio monotonico, Relogio epoca)
    : m_monotonico(std::move(monotonico))
    , m_epoca(std::move(epoca))
{
    if (!m_monotonico) {
        // The timer is shared because std::function needs a copyable callable; the lambda keeps it
        // alive as long as the clock exists.
        auto inicio = std::make_shared<QElapsedTimer>();
        inicio->start();
        m_monotonico = [inicio] { return inicio->elapsed(); };
    }
    if (!m_epoca)
        m_epoca = [] { return QDateTime::currentMSecsSinceEpoch(); };
    // Taken once a clock is sure to be there: uptime counts from here, and so does the age of the
    // last good poll until one answers.
    m_msInicio = m_monotonico();
}

qint64 Saude::AgoraMonotonico() const
{
    return m_monotonico();
}

void Saude::DefinirIdentidade(const IdentidadeSaude& identidade)
{
    std::lock_guard trava(m_trava);
    m_dados.identidade = identidade;
}

void Saude::DefinirEstado(EstadoPainel estado)
{
    std::lock_guard trava(m_trava);
    m_dados.estado = estado;
}

void Saude::RegistrarConsulta(qint64 iDuracaoMs, FalhaConsulta falha)
{
    const qint64 agora = AgoraMonotonico();
    const double segundos = double(std::max<qint64>(iDuracaoMs, 0)) / 1000.0;
    // First limit not below the duration, so a limit belongs to its own bucket: 10 ms goes to
    // index 1 (0.01), 11 ms to index 2. Above 10 s the search ends past the table, which is index
    // 11, the extra last bucket.
    const auto limite = std::lower_bound(
        kLimitesDuracaoConsulta.begin(), kLimitesDuracaoConsulta.end(), segundos);
    std::lock_guard trava(m_trava);
    ++m_dados.consultas;
    ++m_dados.duracoes[size_t(limite - kLimitesDuracaoConsulta.begin())];
    m_dados.somaDuracoesSegundos += segundos;
    if (falha == FalhaConsulta::Nenhuma) {
        m_msUltimaBoa = agora;
        return;
    }
    // Nenhuma has left above and the other three values are all in the table, so the index fits; a
    // new failure kind must be added there too.
    const auto k = std::find(kFalhasConsulta.begin(), kFalhasConsulta.end(), falha);
    ++m_dados.falhas[size_t(k - kFalhasConsulta.begin())];
}

void Saude::RegistrarChamadaExibida()
{
    const qint64 epoca = m_epoca();
    std::lock_guard trava(m_trava);
    ++m_dados.chamadasExibidas;
    m_dados.ultimaChamadaEpoca = double(epoca) / 1000.0;
}

void Saude::RegistrarProblemaAlerta()
{
    std::lock_guard trava(m_trava);
    ++m_dados.problemasAlerta;
}

void Saude::DefinirFaixa(const QString& sTexto, bool bVisivel)
{
    std::lock_guard trava(m_trava);
    // Hiding with an empty text keeps the last one; hiding with a text still replaces it.
    if (bVisivel || !sTexto.isEmpty())
        m_dados.textoFaixa = sTexto;
    m_dados.faixaVisivel = bVisivel;
}

void Saude::AnotarTravamentoGui(qint64 iMs)
{
    const qint64 numero = AgoraMonotonico() / kMsFatia;
    std::lock_guard trava(m_trava);
    // At 125000 ms the number is 12 and the slot 12 % 6 = 0, which may still hold number 6; the
    // differing number makes it start again from zero.
    Fatia& f = m_travamentos[size_t(numero % qint64(m_travamentos.size()))];
    if (f.numero != numero)
        f = Fatia { numero, 0 };
    f.maximoMs = std::max(f.maximoMs, std::max<qint64>(iMs, 0));
    m_travamentoMedido = true;
}

void Saude::AtualizarTela(const InformeTela& tela)
{
    const qint64 agora = AgoraMonotonico();
    const qint64 epoca = m_epoca();
    std::lock_guard trava(m_trava);
    if (!m_dados.telaConhecida || tela.seqExibida != m_dados.tela.seqExibida
        || tela.numeroExibido != m_dados.tela.numeroExibido) {
        m_msExibidaMudou = agora;
        m_dados.exibidaEpoca = tela.seqExibida ? double(epoca) / 1000.0 : 0;
    }
    const bool atras = tela.seqLida && (!tela.seqExibida || *tela.seqLida > *tela.seqExibida);
    if (!atras)
        m_msAtrasoDesde = -1;
    else if (m_msAtrasoDesde < 0)
        m_msAtrasoDesde = agora;
    // Counted from the first report of a shown window without exposure: the reports
    // come as the platform's expose events do.
    if (!tela.visivel || tela.exposta)
        m_msSemExposicaoDesde = -1;
    else if (m_msSemExposicaoDesde < 0)
        m_msSemExposicaoDesde = agora;
    // Stored last: the comparisons above need the previous report.
    m_dados.tela = tela;
    m_dados.telaConhecida = true;
}

// Takes no lock itself, since its callers already hold m_trava and one thread cannot lock a
// std::mutex twice.
qint64 Saude::MsSemExposicao(qint64 agora) const
{
    return m_msSemExposicaoDesde < 0 ? 0 : agora - m_msSemExposicaoDesde;
}

EstadoPainel Saude::EstadoAtual() const
{
    const qint64 agora = AgoraMonotonico();
    std::lock_guard trava(m_trava);
    return EstadoMostrado(m_dados.estado, MsSemExposicao(agora));
}

void Saude::AnotarPintura()
{
    const qint64 epoca = m_epoca();
    std::lock_guard trava(m_trava);
    m_dados.pinturaEpoca = double(epoca) / 1000.0;
}

void Saude::DefinirEsperaVisivel(bool bVisivel)
{
    std::lock_guard trava(m_trava);
    m_dados.esperaVisivel = bVisivel;
}

FotoSaude Saude::Foto() const
{
    const qint64 agora = AgoraMonotonico();
    std::lock_guard trava(m_trava);
    FotoSaude foto = m_dados;
    foto.segundosAtivo = double(agora - m_msInicio) / 1000.0;
    foto.houveConsultaBoa = m_msUltimaBoa >= 0;
    foto.segundosDesdeConsultaBoa
        = double(agora - (foto.houveConsultaBoa ? m_msUltimaBoa : m_msInicio)) / 1000.0;
    if (m_travamentoMedido) {
        const qint64 atual = agora / kMsFatia;
        qint64 maximo = 0;
        for (const Fatia& f : m_travamentos) {
            // Slots not written for a minute drop out: at number 12, those from 7 to 12 count.
            // Unused ones hold 0 and change nothing.
            if (f.numero > atual - qint64(m_travamentos.size()))
                maximo = std::max(maximo, f.maximoMs);
        }
        foto.travamentoGuiSegundos = double(maximo) / 1000.0;
    }
    // Behind since a newer call was read, or since the call shown last changed (a rush
    // shown in turns moves on): stale once that outlasts the view's own allowance.
    foto.chamadaAtrasada = m_msAtrasoDesde >= 0
        && agora - std::max(m_msAtrasoDesde, m_msExibidaMudou) > m_dados.tela.msPrazoAtraso;
    const qint64 msSemExposicao = MsSemExposicao(agora);
    foto.segundosSemExposicao = double(msSemExposicao) / 1000.0;
    foto.estado = EstadoMostrado(m_dados.estado, msSemExposicao);
    return foto;
}

Saude& SaudePainel()
{
    // Built on the first call, which C++ guarantees happens once even with several threads; its
    // uptime starts then.
    static Saude saude;
    return saude;
}
