#pragma once
// The real executable, installed in a temporary folder as a shop would install it and
// run on a given X server, its boxes read from its trace and answered with key
// presses as a user would (tst_blackbox, tst_saida_limpa, tst_telas).
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

namespace CaixaPreta
{

// The two tables the program reads, as the point-of-sale's schema has them.
inline QString TabelaCadastro()
{
    return QStringLiteral("CREATE TABLE CADPAINELSENHA (LOJ_CODIGO INTEGER, PNL_CODIGO INTEGER, "
                          "PNL_IMAGEM VARCHAR(100), PNL_ALERTA VARCHAR(100), PNL_QTDEALERTA "
                          "INTEGER, PNL_ATIVO CHAR(1), PNL_CORFONTETEXTO VARCHAR(30))");
}
inline QString TabelaSenha()
{
    return QStringLiteral("CREATE TABLE SENHA (LOJ_CODIGO INTEGER, PNL_CODIGO INTEGER, SEN_SEQ "
                          "INTEGER, SEN_SENHA VARCHAR(10), SEN_INFADICIONAL VARCHAR(60))");
}

// The program opens "<PathDB>Zabrel.fdb": a folder of the server's where the fixture's
// database file has that second name. Null when it cannot be made.
inline std::unique_ptr<QTemporaryDir> PastaDoBanco(const QString& arquivo, const QString& prefixo)
{
    auto pasta = std::make_unique<QTemporaryDir>(
        TestEnv::fbDir() + QLatin1Char('/') + prefixo + QStringLiteral("-XXXXXX"));
    if (!pasta->isValid()
        || ::link(QFile::encodeName(arquivo).constData(),
               QFile::encodeName(pasta->filePath(QStringLiteral("Zabrel.fdb"))).constData())
            != 0)
        return nullptr;
    return pasta;
}

struct Box {
    QString kind;
    QString title;
    QString text;
};

inline QString xdotool(const QString& display, const QStringList& args, int timeoutMs = 15000)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The staff's exit gesture on a 1366-wide screen: a click near the top left corner,
// then one near the top right.
inline void exitGesture(const QString& display)
{
    xdotool(display,
        { QStringLiteral("mousemove"), QStringLiteral("50"), QStringLiteral("50"),
            QStringLiteral("click"), QStringLiteral("1") });
    xdotool(display,
        { QStringLiteral("mousemove"), QStringLiteral("1300"), QStringLiteral("50"),
            QStringLiteral("click"), QStringLiteral("1") });
}

// Name of the X window each kind of box gets.
inline QString windowName(const QString& kind)
{
    if (kind == QLatin1String("Mensagem"))
        return QStringLiteral("^Mensagem$");
    if (kind == QLatin1String("Confirmar"))
        return QStringLiteral("^Confirmar$");
    return QStringLiteral("^Vornpainelsenha$");
}

// The installed program: ZabrelWin-like folder with a copy of the executable (the
// folder check looks at the real path, so a link would not do), Zabrel.Ini, the
// panel settings folder, and the current folder where the lock file goes.
class Installation
{
public:
    explicit Installation(const QString& exeFolder)
        : m_exeFolder(exeFolder)
    {
        QDir(m_root.path()).mkpath(exeFolder);
        QDir(m_root.path()).mkpath(QStringLiteral("PDVZabrel"));
        QDir(m_root.path()).mkpath(QStringLiteral("cwd"));
        ok = QFile::copy(qEnvironmentVariable("VPS_EXE"), exePath());
    }
    bool ok = false;
    QString root() const { return m_root.path(); }
    QString exeDir() const
    {
        return root() + QLatin1Char('/') + (m_link.isEmpty() ? m_exeFolder : m_link)
            + QLatin1Char('/');
    }
    // From now on the program is started through a linked folder at linkFolder.
    bool startThrough(const QString& linkFolder)
    {
        const QString link = root() + QLatin1Char('/') + linkFolder;
        if (!QDir().mkpath(QFileInfo(link).path())
            || !QFile::link(root() + QLatin1Char('/') + m_exeFolder, link))
            return false;
        m_link = linkFolder;
        return true;
    }
    QString exePath() const { return exeDir() + QStringLiteral("VornPainelSenha"); }
    QString cwd() const { return root() + QStringLiteral("/cwd"); }
    QString lockFile(int terminal) const
    {
        return cwd()
            + QStringLiteral("/ATIVO_VornPainelSenha.%1").arg(terminal, 3, 10, QLatin1Char('0'));
    }
    QStringList lockFiles() const
    {
        return QDir(cwd()).entryList({ QStringLiteral("ATIVO_*") }, QDir::Files);
    }
    void write(const QString& path, const QByteArray& content) const
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void zabrelIni(const QString& server, const QString& folder,
        const QString& name = QStringLiteral("Zabrel.Ini")) const
    {
        write(exeDir() + name,
            QStringLiteral("[Configuracoes]\r\nLojaPadrao=1\r\nServidor=%1\r\nPathDB=%2\r\n"
                           "[BancoDados]\r\nUsuario=%3\r\nSenha=%4\r\n")
                .arg(server, folder, TestEnv::fbUser(), TestEnv::fbPassword())
                .toUtf8());
    }
    void panelIni(int painel, int terminal, const QString& extra = QString()) const
    {
        write(root() + QStringLiteral("/PDVZabrel/VornPainelSenha.Ini"),
            (QStringLiteral("[Configuracoes]\r\nPainel=%1\r\nTerminal=%2\r\n")
                    .arg(painel)
                    .arg(terminal)
                + extra)
                .toUtf8());
    }
    // The panel's event log, without the time stamps.
    QStringList log() const
    {
        return TestEnv::LinhasDoRegistro(root() + QStringLiteral("/PDVZabrel/VornPainelSenha.log"));
    }

private:
    QTemporaryDir m_root;
    QString m_exeFolder;
    QString m_link;
};

// One run of the program; boxes are answered as they come.
class Run
{
public:
    // asNobody: the program runs as user "nobody", whom file permissions bind (the
    // tests themselves run as root). extraEnv: variables added to its environment.
    Run(const Installation& inst, const QString& display, const QStringList& args = {},
        bool asNobody = false, const QMap<QString, QString>& extraEnv = {})
        : m_display(display)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("PDVZABREL_DIR"), inst.root() + QStringLiteral("/PDVZabrel"));
        env.insert(QStringLiteral("VPS_TRACE_BOXES"), QStringLiteral("1"));
        for (auto it = extraEnv.begin(); it != extraEnv.end(); ++it)
            env.insert(it.key(), it.value());
        m_proc.setProcessEnvironment(env);
        m_proc.setWorkingDirectory(inst.cwd());
        m_proc.setReadChannel(QProcess::StandardError);
        if (asNobody)
            m_proc.start(QStringLiteral("setpriv"),
                QStringList { QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                    QStringLiteral("--clear-groups"), inst.exePath() }
                    + args);
        else
            m_proc.start(inst.exePath(), args);
    }
    ~Run()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished();
        }
    }
    qint64 pid() const { return m_proc.processId(); }
    QList<Box> boxes;
    QByteArray otherOutput;
    QByteArray failure; // why the last answer() failed
    // The signal that ended the program, when finish() gave -2 (Qt keeps it as the
    // exit code of a crashed process on Unix).
    int signal = 0;

    // Waits for the next box; false when the program ended first or time ran out.
    bool nextBox(int timeoutMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            while (m_proc.canReadLine()) {
                const QByteArray line = m_proc.readLine();
                static const QRegularExpression re(
                    QStringLiteral("^BOX ([^|]*)\\|([^|]*)\\|(.*)$"));
                const auto m = re.match(QString::fromUtf8(line).chopped(1));
                if (!m.hasMatch()) {
                    otherOutput += line;
                    continue;
                }
                QString text = m.captured(3);
                text.replace(QLatin1String("\\r"), QLatin1String("\r"));
                text.replace(QLatin1String("\\n"), QLatin1String("\n"));
                boxes.append({ m.captured(1), m.captured(2), text });
                return true;
            }
            if (m_proc.state() == QProcess::NotRunning)
                return false;
            m_proc.waitForReadyRead(100);
        }
        return false;
    }

    // Waits until the program has written a line of standard error that starts with
    // `inicio` (boxes are collected on the way); the line, or empty when the program
    // ended first or time ran out.
    QString waitForLine(const QString& inicio, int timeoutMs = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            const QStringList linhas = QString::fromUtf8(otherOutput).split(QLatin1Char('\n'));
            for (int i = m_linhasVistas; i < linhas.size() - 1; ++i)
                if (linhas[i].startsWith(inicio)) {
                    m_linhasVistas = i + 1;
                    return linhas[i];
                }
            if (!nextBox(100) && m_proc.state() == QProcess::NotRunning)
                return QString();
        }
        return QString();
    }

    // The visible window of the last box; empty when none came up in time (a box is
    // traced before it is mapped, and a sanitizer build on a loaded machine is slow).
    QString boxWindow()
    {
        return xdotool(m_display,
            { QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--all"),
                QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid()),
                QStringLiteral("--name"), windowName(boxes.last().kind) },
            30000)
            .section(QLatin1Char('\n'), 0, 0);
    }

    // Answers the last box with a key and waits until its window has gone.
    bool answer(const QString& key)
    {
        const bool ok = pressUntilGone(key);
        // `key --window` presses through XTEST and releases by sending an event to the
        // window; when the box has already closed on the press, that release fails and
        // the key stays down in the X server, which repeats it into the next run's box.
        // The server is not reset between runs, so let go of the key here.
        xdotool(m_display, { QStringLiteral("keyup"), key });
        return ok;
    }

    // The usual answer: Esc closes the family's message window, Return the others.
    bool answerLast()
    {
        return answer(boxes.last().kind == QLatin1String("Mensagem") ? QStringLiteral("Escape")
                                                                     : QStringLiteral("Return"));
    }

    // Exit code, or -1 when the program did not end in time.
    int finish(int timeoutMs = 30000)
    {
        if (!m_proc.waitForFinished(timeoutMs) && m_proc.state() != QProcess::NotRunning)
            return -1;
        otherOutput += m_proc.readAllStandardError();
        if (m_proc.exitStatus() == QProcess::NormalExit)
            return m_proc.exitCode();
        signal = m_proc.exitCode();
        return -2;
    }

    bool running() const { return m_proc.state() != QProcess::NotRunning; }
    // Waits for a visible window of the program (the panel has no plain WM_NAME, so
    // it is found by process alone).
    QString waitForWindow()
    {
        return xdotool(m_display,
            { QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                QStringLiteral("--pid"), QString::number(pid()) },
            30000)
            .section(QLatin1Char('\n'), 0, 0);
    }

private:
    // Sends the key to the box until its window has gone or the program ended.
    bool pressUntilGone(const QString& key)
    {
        const QString id = boxWindow();
        if (id.isEmpty()) {
            failure = QByteArrayLiteral("no visible window for the box");
            if (!m_proc.waitForFinished(0) && m_proc.state() == QProcess::NotRunning) {
                otherOutput += m_proc.readAllStandardError();
                failure += QByteArrayLiteral("; the program had ended (")
                    + (m_proc.exitStatus() == QProcess::NormalExit
                            ? "code " + QByteArray::number(m_proc.exitCode())
                            : QByteArrayLiteral("crashed"))
                    + QByteArrayLiteral("): ") + otherOutput;
            }
            return false;
        }
        QElapsedTimer t;
        t.start();
        qint64 enviada = -1;
        while (t.elapsed() < 30000) {
            // A loaded machine may map the box before it takes keys: send again until
            // it has gone.
            if (enviada < 0 || t.elapsed() - enviada > 2000) {
                xdotool(m_display, { QStringLiteral("key"), QStringLiteral("--window"), id, key });
                enviada = t.elapsed();
            }
            if (m_proc.state() == QProcess::NotRunning)
                return true;
            const QString left = xdotool(m_display,
                { QStringLiteral("search"), QStringLiteral("--all"),
                    QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(pid()), QStringLiteral("--name"),
                    windowName(boxes.last().kind) });
            if (!left.split(QLatin1Char('\n')).contains(id))
                return true;
            QTest::qWait(50);
        }
        failure = QByteArrayLiteral("the box stayed up after the key");
        return false;
    }

    QProcess m_proc;
    QString m_display;
    int m_linhasVistas = 0;
};

} // namespace CaixaPreta
