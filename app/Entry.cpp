#include "app/Entry.h"

#include "app/ClienteBanco.h"
#include "app/ObservadorServico.h"
#include "app/Programa.h"
#include "app/StatusPainel.h"
#include "app/TApplication.h"
#include "app/untMD.h"
#include "common/AtrasoLaco.h"
#include "common/Environment.h"
#include "common/Registro.h"
#include "common/Saude.h"
#include "common/TraducoesQt.h"
#include "common/Versao.h"
#include "database/EncerramentoCliente.h"
#include "gui/Boxes.h"
#include "platform/Alocador.h"
#include "platform/AvisoServico.h"
#include "platform/Paths.h"
#include "platform/QuitOnSignal.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

const char* nomeDoTipo(Boxes::Kind kind)
{
    switch (kind) {
    case Boxes::Kind::Warning:
        return "Warning";
    case Boxes::Kind::Plain:
        return "Plain";
    case Boxes::Kind::Error:
        return "Error";
    case Boxes::Kind::Mensagem:
        return "Mensagem";
    case Boxes::Kind::Confirmar:
        return "Confirmar";
    case Boxes::Kind::ConfigTerminal:
        return "ConfigTerminal";
    }
    return "?";
}

// With VPS_TRACE_BOXES set, each box is also written to stderr as one line (CR and
// LF written as \r and \n) before it is shown, so that scripts driving the program
// can tell the boxes apart.
void instalarRastroCaixas()
{
    if (qEnvironmentVariableIsEmpty("VPS_TRACE_BOXES"))
        return;
    ContextoAtual().respostaCaixa = [](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        // the first-run dialog is no box to the scripts
        if (e.kind == Boxes::Kind::ConfigTerminal)
            return std::nullopt;
        QString text = e.text;
        text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        const QByteArray line = QStringLiteral("BOX %1|%2|%3\n")
                                    .arg(QLatin1String(nomeDoTipo(e.kind)), e.title, text)
                                    .toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        std::fflush(stderr);
        return std::nullopt;
    };
}

// The wait for the database worker at exit: a healthy detach takes milliseconds, a
// call on a silent link is released by abort half way through.
constexpr int kEsperaFimTrabalhadorMs = 1200;

// The one end of the program, on every path: the data module goes first (its
// destruction releases the lock), then the status endpoint and the service manager
// are told, then the database worker is shut down. A worker whose call abort cannot
// release (blocked in connect()) would keep the process alive, or crash in the client
// library's exit handlers: the process then ends without them.
int terminar(int exitCode, std::unique_ptr<TMD> md, std::unique_ptr<ClienteBanco> cliente)
{
    md.reset();
    EncerrarStatusPainel();
    AvisarServicoParando();
    const bool bLimpo = cliente->Encerrar(kEsperaFimTrabalhadorMs);
    RegistrarEvento(QStringLiteral("Fim (código de saída %1)").arg(exitCode));
    if (!bLimpo) {
        FecharArquivoRegistro();
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    // No attachment and no worker is left: the client library's own threads end too.
    EncerrarClienteBanco();
    return exitCode;
}

} // namespace

int ExecutarVornPainelSenha(int argc, char** argv)
{
    AjustarAlocador();
    TApplication app(argc, argv);
    // Qt's own texts (context menus, standard buttons) in Portuguese when available.
    InstalarTraducoesQt(app, Env::exeDir());
    // The title of every box: "Vornpainelsenha".
    QCoreApplication::setApplicationName(Env::applicationTitle());
    Boxes::InstallRealBoxes();
    instalarRastroCaixas();
    AbrirArquivoRegistro(PanelLogFile());
    AvisarServicoEstado(QStringLiteral("Iniciando"));
    RegistrarEvento(QStringLiteral("Início: %1, %2 (processo %3, pasta %4)")
                        .arg(TextoVersao(kNomePrograma), Env::exeFilePath())
                        .arg(QCoreApplication::applicationPid())
                        .arg(QDir::currentPath()));

    // The service manager's watchdog is fed by the panel's poll cycle while it keeps
    // deciding (VigiaProgresso), through this observer.
    ObservadorServico observador;
    // How late the GUI loop runs (longest of the last minute), for health reports.
    AtrasoLaco atrasoGui(50);
    atrasoGui.aoMedir = [](qint64 iMs) { SaudePainel().AnotarTravamentoGui(iMs); };
    atrasoGui.Iniciar();
    // Every database call of the running program goes to the worker; the stop
    // signals are taken back after each, as an attach may put the client library's
    // own handlers on them.
    auto cliente = std::make_unique<ClienteBanco>();
    QObject::connect(
        cliente.get(), &ClienteBanco::TarefaConcluida, &app, [&app] { InstallQuitOnSignal(&app); });
    InstallQuitOnSignal(&app);

    // The start-up runs on a module made beforehand, so that a halt or an error inside
    // it still reaches terminar, whose destruction of the module releases a lock
    // already taken.
    auto md = std::make_unique<TMD>(*cliente);
    int exitCode = 0;
    {
        // The one event loop, from the start-up to the exit (app/Programa.cpp).
        Programa programa(*md, observador);
        exitCode = programa.Executar();
    }
    return terminar(exitCode, std::move(md), std::move(cliente));
}
