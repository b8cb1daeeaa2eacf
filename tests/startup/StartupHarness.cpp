#include "StartupHarness.h"

#include "app/StartupSequence.h"
#include "common/Environment.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

StartupHarness::StartupHarness(const QString& exeFolder, const QStringList& args)
    : m_exeFolder(exeFolder)
{
    QDir(root()).mkpath(exeFolder);
    const QString exe = exeDir() + QStringLiteral("VornPainelSenha");
    Env::overrideExeFilePath([exe] { return exe; });
    Startup::OverrideArguments([args] { return QStringList{QStringLiteral("VornPainelSenha")} + args; });
    m_oldPdvDir = qgetenv("PDVZABREL_DIR");
    qputenv("PDVZABREL_DIR", (root() + QStringLiteral("/PDVZabrel")).toUtf8());
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(root());

    Boxes::setInterceptor([this](const Boxes::Event& e) -> std::optional<int> {
        events.append(e);
        return e.kind == Boxes::Kind::Confirmar ? 6 : 1;
    });

    m_dialogTimer.setInterval(10);
    QObject::connect(&m_dialogTimer, &QTimer::timeout, [this] { pollDialog(); });
    m_dialogTimer.start();
}

StartupHarness::~StartupHarness()
{
    m_dialogTimer.stop();
    Boxes::clearInterceptor();
    Startup::ResetArguments();
    Env::resetOverrides();
    QDir::setCurrent(m_oldCwd);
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
    QDir().mkpath(panelDir());
    writeFile(panelIni(), content);
}

void StartupHarness::writeZabrelIniFor(const QString& host, const QString& folder,
                                       const QString& loja) const
{
    writeZabrelIni(QStringLiteral("[Configuracoes]\r\nLojaPadrao=%1\r\nServidor=%2\r\nPathDB=%3\r\n")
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

void StartupHarness::pollDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        auto* edtPainel = w->findChild<QLineEdit*>(QStringLiteral("edtPainel"));
        auto* edtTerminal = w->findChild<QLineEdit*>(QStringLiteral("edtTerminalTRP"));
        if (!edtPainel || !edtTerminal)
            continue;
        // Several ticks may see the same window before it goes; answer it once.
        if (w->property("vpsAnswered").toBool())
            return;
        w->setProperty("vpsAnswered", true);
        ++dialog.times;
        dialog.painel = edtPainel->text();
        dialog.terminal = edtTerminal->text();
        if (typePainel.isEmpty()) {
            QTest::keyClick(w, Qt::Key_F7);
            return;
        }
        edtPainel->clear();
        edtTerminal->clear();
        QTest::keyClicks(edtPainel, typePainel);
        QTest::keyClicks(edtTerminal, typeTerminal);
        QTest::keyClick(w, Qt::Key_F5);
        return;
    }
}
