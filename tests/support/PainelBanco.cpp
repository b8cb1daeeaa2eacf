#include "support/PainelBanco.h"

#include "app/OrigemConsultaBanco.h"
#include "app/TrabalhadorBanco.h"
#include "app/untMD.h"
#include "panel/CicloConsulta.h"
#include "panel/Painel.h"
#include "support/FbFixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QSize>
#include <QTimer>

namespace PainelBanco
{

QStringList TabelaSenha(bool seqBigint)
{
    return { QStringLiteral("CREATE TABLE SENHA (LOJ_CODIGO INTEGER, PNL_CODIGO INTEGER, "
                            "SEN_SEQ %1, SEN_SENHA VARCHAR(10), SEN_INFADICIONAL VARCHAR(60))")
                 .arg(seqBigint ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER")) };
}

ParametrosConexao ViaRelay(const FbFixture& fb, quint16 porta)
{
    ParametrosConexao p = MDComTrabalhador::ParametrosDe(fb);
    p.sBanco = QStringLiteral("127.0.0.1/%1:%2").arg(porta).arg(fb.filePath());
    return p;
}

ControladorPainel* ControleDe(TfrmPainelSenha* janela)
{
    return janela->findChild<ControladorPainel*>(QString(), Qt::FindDirectChildrenOnly);
}

TfrmPainelSenha* PainelAberto()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<TfrmPainelSenha*>(w))
            return p;
    return nullptr;
}

std::unique_ptr<QTimer> AoExibir(std::function<void(TfrmPainelSenha&)> acao)
{
    auto sonda = std::make_unique<QTimer>();
    sonda->setInterval(10);
    QTimer* t = sonda.get();
    QObject::connect(t, &QTimer::timeout, t, [t, acao = std::move(acao)] {
        TfrmPainelSenha* w = PainelAberto();
        if (!w || !w->isVisible())
            return;
        t->stop();
        acao(*w);
    });
    t->start();
    return sonda;
}

void Chamar(
    const FbFixture& fb, int seq, const QString& senha, const QString& inf, int loja, int painel)
{
    auto texto = [](const QString& s) {
        return s.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + s + QLatin1Char('\'');
    };
    fb.exec(QStringLiteral("INSERT INTO SENHA VALUES (%1, %2, %3, %4, %5)")
                .arg(loja)
                .arg(painel)
                .arg(seq)
                .arg(texto(senha), texto(inf)));
}

void GravarCaixas(QList<Boxes::Event>& caixas)
{
    caixas.clear();
    ContextoAtual().respostaCaixa
        = [&caixas](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        caixas << e;
        return Boxes::Answer(1);
    };
    ContextoAtual().tamanhoTela = [] { return QSize(1366, 768); };
}

void ExibirAteFechar(OrigemConsulta& origem, const CadastroPainel& cadastro)
{
    const std::unique_ptr<Painel> painel = TfrmPainelSenha::ExibirForm(origem, cadastro);
    if (!painel->janela.isVisible())
        return;
    QEventLoop loop;
    // Queued: the window is freed after its close event, as the program frees it.
    QObject::connect(
        &painel->janela, &TfrmPainelSenha::Fechada, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    loop.exec();
}

void UmaConsultaEsperando(Painel& p)
{
    p.controle.ciclo()->TiqueEsperando();
    p.controle.ciclo()->timer()->stop();
}

Banco::Banco() = default;
Banco::~Banco() = default;

bool Banco::PrepararBanco()
{
    fb = std::make_unique<FbFixture>(TabelaSenha());
    if (!fb->ok())
        return false;
    NovoModulo();
    GravarCaixas(caixas);
    return true;
}

void Banco::NovoModulo()
{
    origem.reset();
    Novo();
    Configurar(*fb);
    md->iLojaPadrao = 1;
    md->iPNL_CODIGO = 1;
    md->iPNL_QTDEALERTA = 1;
    origem = std::make_unique<OrigemConsultaBanco>(*cliente);
}

void Banco::DesfazerBanco()
{
    origem.reset();
    Encerrar();
    fb.reset();
}

} // namespace PainelBanco
