/*
 * Points the process at a temporary installation and answers the program's boxes through callbacks
 * placed in the context. The constructor redirects the current folder and PDVZABREL_DIR, both
 * process-wide, and the destructor restores them, so harnesses that overlap must end in reverse
 * order. Tests write the settings files first, run the start-up, then read what the callback
 * recorded.
 */
#include "StartupHarness.h"

#include "support/CaixasGravadas.h"

#include <QFile>

StartupHarness::StartupHarness(const QString& exeFolder, const QStringList& args)
    : m_exeFolder(exeFolder)
{
    QDir(root()).mkpath(exeFolder);
    const QString exe = exeDir() + QStringLiteral("VornPainelSenha");
    // Both callbacks capture by value because they run after the constructor's locals and
    // parameters are gone.
    m_contexto->caminhoExecutavel = [exe] { return exe; };
    m_contexto->argumentos
        = [args] { return QStringList { QStringLiteral("VornPainelSenha") } + args; };
    m_oldPdvDir = qgetenv("PDVZABREL_DIR");
    qputenv("PDVZABREL_DIR", (root() + QStringLiteral("/PDVZabrel")).toUtf8());
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(root());

    m_contexto->respostaCaixa = [this](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        if (e.kind == Boxes::Kind::ConfigTerminal) {
            ++dialog.times;
            dialog.painel = e.painel;
            dialog.terminal = e.terminal;
            // An empty typePainel cancels even when typeTerminal is set; the dialog is counted in
            // `dialog` and never enters `events`.
            if (typePainel.isEmpty())
                return RespostaDaCaixa(Resposta::Cancelar);
            return RespostaDaCaixa(Resposta::Confirmar, typePainel, typeTerminal);
        }
        events.append(e);
        return RespostaDaCaixa(
            e.kind == Boxes::Kind::Confirmar ? Resposta::Confirmar : Resposta::Ok);
    };
}

StartupHarness::~StartupHarness()
{
    // Leaves the temporary folder before m_root, destroyed after this body, removes it.
    QDir::setCurrent(m_oldCwd);
    // Null means the variable was unset; one set to empty is put back as empty.
    if (m_oldPdvDir.isNull())
        qunsetenv("PDVZABREL_DIR");
    else
        qputenv("PDVZABREL_DIR", m_oldPdvDir);
}

QString StartupHarness::exeDir() const
{
    return root() + QLatin1Char('/') + m_exeFolder + QLatin1Char('/');
}

QString StartupHarness::zabrelIni() const
{
    return exeDir() + QStringLiteral("Zabrel.Ini");
}

QString StartupHarness::panelDir() const
{
    return root() + QStringLiteral("/PDVZabrel/");
}

QString StartupHarness::panelIni() const
{
    return panelDir() + QStringLiteral("VornPainelSenha.Ini");
}

QString StartupHarness::lockFile(int terminal) const
{
    // Pads to three digits: terminal 8 gives "008", while 1234 stays whole.
    return root() + QStringLiteral("/ATIVO_VornPainelSenha.")
        + QStringLiteral("%1").arg(terminal, 3, 10, QLatin1Char('0'));
}

static void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

void StartupHarness::writeZabrelIni(const QByteArray& content) const
{
    writeFile(zabrelIni(), content);
}

void StartupHarness::writePanelIni(const QByteArray& content) const
{
    // The constructor does not create this folder, so it is absent until a test writes panel
    // settings.
    QDir().mkpath(panelDir());
    writeFile(panelIni(), content);
}

void StartupHarness::writeZabrelIniFor(
    const QString& host, const QString& folder, const QString& loja) const
{
    // One arg() call fills all three places at once, so a "%1" inside a path is not replaced
    // again.
    writeZabrelIni(
        QStringLiteral("[Configuracoes]\r\nLojaPadrao=%1\r\nServidor=%2\r\nPathDB=%3\r\n")
            .arg(loja, host, folder)
            .toUtf8());
}

QList<Boxes::Event> StartupHarness::eventsOf(Boxes::Kind kind) const
{
    QList<Boxes::Event> out;
    for (const Boxes::Event& e : events) {
        if (e.kind == kind)
            out.append(e);
    }
    return out;
}
