/*
 * Checks the lock that lets one panel run per terminal, from the exact text and name of its file
 * up to races between 200 processes. The locking tests call TravarJanela and DestravarJanela in
 * this process and set them against helper processes: Holder drives one over pipes and reads its
 * answers, Children starts many detached ones that report through a log file. Each test gets an
 * empty temporary folder, made the current one, and a fixed clock, both undone afterwards. The
 * helper's path therefore has to be resolved before the first folder change. Lock attempts made
 * here go by the fixed clock, while the helpers are processes of their own that it does not reach.
 */
#include "common/Contexto.h"
#include "common/Environment.h"
#include "platform/untTravamento.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Has to equal the name the helper locks with, or the two processes would use different files and
// never meet.
const QString kSistema = QStringLiteral("VornPainelSenha");
// Relative on purpose: it means the file in the current folder, which init() sets to the test's
// own temporary one.
const QString kName3 = QStringLiteral("ATIVO_VornPainelSenha.003");

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened gives a marker text, so it never passes for an empty file. The
    // marker holds no line end, which lets lineCount() report 0 for a log nobody has written yet.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// Resolved once, before the tests change the current folder.
QString helperPath()
{
    // The static is filled on the first call and kept. A relative VPS_LOCK_HELPER is taken from
    // the folder current at that moment, so initTestCase() makes that first call.
    static const QString path
        = QFileInfo(QProcessEnvironment::systemEnvironment().value("VPS_LOCK_HELPER"))
              .absoluteFilePath();
    return path;
}

// A helper process holding (or failing to take) the lock of a terminal.
class Holder
{
public:
    // With a user id the helper runs as that user (the test itself runs as root).
    Holder(const QString& dir, int terminal, std::optional<uid_t> user = std::nullopt)
    {
        // The helper changes to dir itself, so it locks the same relative file name as the test
        // does.
        const QStringList hold { "hold", dir, QString::number(terminal) };
        if (user) {
            const QString id = QString::number(*user);
            // The supplementary groups are dropped too; otherwise the helper would keep root's
            // groups and could pass permission checks that the chosen user alone would fail.
            m_process.setProgram(QStringLiteral("setpriv"));
            m_process.setArguments(
                QStringList { "--reuid=" + id, "--regid=" + id, "--clear-groups", helperPath() }
                + hold);
        } else {
            m_process.setProgram(helperPath());
            m_process.setArguments(hold);
        }
        // Does not wait for the helper: a test must read answer() before it may count on the lock
        // being held or refused.
        m_process.start();
    }
    ~Holder()
    {
        // A helper still waiting for its "release" line is killed, so it runs no release and its
        // lock file stays behind. Waiting for the end makes sure its hold is gone before the test
        // goes on.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // The next line the helper says; empty when it says nothing in time.
    QString answer()
    {
        // The 20 seconds cover the whole answer: each wait below gets only what is left, so output
        // arriving in pieces does not start the time again.
        QDeadlineTimer deadline(20000);
        while (!m_process.canReadLine() && !deadline.hasExpired()) {
            // False on a timeout and also when the helper has ended, so a helper that died is
            // noticed at once. The empty line read afterwards then fails the caller's comparison.
            if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
                break;
        }
        return QString::fromLatin1(m_process.readLine()).trimmed();
    }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};

// Helper processes started without pipes to us (an orphan holding our output would
// keep the test runner waiting); whatever is still running at the end is killed.
class Children
{
public:
    ~Children()
    {
        // Only children not yet waited for are listed here, for example when a failed check leaves
        // the test early.
        for (const pid_t pid : m_pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    pid_t spawn(const QStringList& args)
    {
        std::vector<QByteArray> bytes;
        // The first argument is the program itself, as posix_spawn expects; the helper's mode word
        // therefore arrives as argv[1].
        bytes.push_back(QFile::encodeName(helperPath()));
        for (const QString& a : args)
            bytes.push_back(QFile::encodeName(a));
        // These pointers lead into the buffers of bytes, which must stay alive and unchanged until
        // the spawn call returns.
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        // The null pointer marks the end of the argument list.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int fd = 0; fd <= 2; ++fd)
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
        pid_t pid = -1;
        // Returns the error number instead of setting errno. The path is used as it is, with no
        // search through PATH, and the child inherits this process's environment.
        const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            return -1;
        m_pids.push_back(pid);
        return pid;
    }
    // Waits for all; true when every one ended with exit code 0.
    bool waitAll()
    {
        bool ok = true;
        for (const pid_t pid : m_pids) {
            int status = 0;
            // The old value of ok stands last so that waitpid runs for every child, even after one
            // has failed. A child ended by a signal counts as failed too.
            ok = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0
                && ok;
        }
        // The system may give these process ids to others now; forgetting them keeps the
        // destructor from killing a stranger.
        m_pids.clear();
        return ok;
    }

private:
    std::vector<pid_t> m_pids;
};

int lineCount(const QString& path)
{
    // Counts line ends, not lines begun, so a line counts once it is complete.
    return readAll(path).count('\n');
}
} // namespace

class TestLockFile : public QObject
{
    Q_OBJECT
    // Whatever a test changes in the context goes back when it ends.
    std::optional<ContextoInstalado> m_contexto { std::in_place };
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formatDayNumber_data();
    void formatDayNumber();
    void dayNumber_data();
    void dayNumber();
    void contentLine();
    void fileName_data();
    void fileName();

    void lockWritesLineAndReleaseDeletes();
    void lockInGivenFolder();
    void secondProcessRefusedWhileHeld();
    void differentTerminalsDoNotConflict();
    void fileOfKilledHolderDoesNotBlock();
    void nonFileAtNameIsRefusedAndUntouched_data();
    void nonFileAtNameIsRefusedAndUntouched();
    void releaseWithoutLockDeletesNothing();
    void refusedLockReleaseLeavesHolderAlone();
    void leftoverOfAnotherUser_data();
    void leftoverOfAnotherUser();
    void manySimultaneousStartsOneWinner();
    void manyStartsNeverTwoHolders();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCurrent;
};

void TestLockFile::initTestCase()
{
    // This call also settles the helper's absolute path while the starting folder is still the
    // current one.
    QVERIFY2(QFileInfo(helperPath()).isExecutable(), qPrintable(helperPath()));
    m_oldCurrent = QDir::currentPath();
}

void TestLockFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // Noon of 9 December 2025 is day 46000.5, the 4.60005000000000E+0004 that the tests below
    // expect in the file.
    ContextoAtual().agora = ([] { return QDateTime(QDate(2025, 12, 9), QTime(12, 0)); });
}

void TestLockFile::cleanup()
{
    // Destroys the installed context and puts a fresh one in its place, which drops the clock set
    // by init() or by the test.
    m_contexto.emplace();
    // The folder is left before it is deleted, so that the process is never inside a folder that
    // is gone.
    QDir::setCurrent(m_oldCurrent);
    m_dir.reset();
}

void TestLockFile::formatDayNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The text is a sign or a space, one digit, the point, 14 decimals, E, the exponent's sign and
    // four exponent digits. 46000.5 is 4.60005 times ten to the fourth.
    QTest::newRow("noon") << 46000.5 << " 4.60005000000000E+0004";
    QTest::newRow("zero") << 0.0 << " 0.00000000000000E+0000";
    QTest::newRow("negative") << -1.25 << "-1.25000000000000E+0000";
    QTest::newRow("one") << 1.0 << " 1.00000000000000E+0000";
    QTest::newRow("third") << 1.0 / 3 << " 3.33333333333333E-0001";
    QTest::newRow("two thirds rounds up") << 2.0 / 3 << " 6.66666666666667E-0001";
    QTest::newRow("small") << 0.00001 << " 1.00000000000000E-0005";
    // exact halves in the sixteenth digit go up, even after an even digit
    QTest::newRow("half after even") << 123456789012344.5 << " 1.23456789012345E+0014";
    QTest::newRow("half after odd") << 123456789012345.5 << " 1.23456789012346E+0014";
    QTest::newRow("below half") << 123456789012344.25 << " 1.23456789012344E+0014";
    // Rounding to 15 digits gives 1000000000000000: the leading digit must return to 1 and the
    // exponent go from 14 to 15, not leave a mantissa of 10.
    QTest::newRow("carry into exponent") << 999999999999999.5 << " 1.00000000000000E+0015";
    // A negative half goes away from zero, giving the same digits as its positive twin.
    QTest::newRow("negative half") << -123456789012344.5 << "-1.23456789012345E+0014";
    QTest::newRow("large") << 1e300 << " 1.00000000000000E+0300";
    // 13:45:30.25 is 49530.25 seconds, and divided by 86400 that is 0.5732667824 of a day.
    QTest::newRow("time of day") << 46000.0 + (13 * 3600 + 45 * 60 + 30.25) / 86400
                                 << " 4.60005732667824E+0004";
}

void TestLockFile::formatDayNumber()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    const QString formatted = FormatDayNumber(value);
    QCOMPARE(formatted, text);
    // 1 + 1 + 1 + 14 + 1 + 1 + 4 characters: the width stays the same for negative values and for
    // exponents such as 0300.
    QCOMPARE(formatted.size(), 23);
}

void TestLockFile::dayNumber_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<double>("days");
    // Day zero is 30 December 1899, so 1 January 1900 is day 2 and its noon 2.5.
    QTest::newRow("epoch") << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << 0.0;
    QTest::newRow("noon two days on") << QDateTime(QDate(1900, 1, 1), QTime(12, 0)) << 2.5;
    QTest::newRow("present") << QDateTime(QDate(2025, 12, 9), QTime(6, 0)) << 46000.25;
    // Before day zero the time of day is still counted as a positive part of its date: 29 December
    // is -1, and 06:00 adds .25 to the size, giving -1.25. Plain elapsed time would give -0.75.
    QTest::newRow("before epoch") << QDateTime(QDate(1899, 12, 29), QTime(6, 0)) << -1.25;
}

void TestLockFile::dayNumber()
{
    QFETCH(QDateTime, when);
    QFETCH(double, days);
    QCOMPARE(DayNumber(when), days);
}

void TestLockFile::contentLine()
{
    const QDateTime when(QDate(2025, 12, 9), QTime(13, 45, 30, 250));
    // The second space after EM is the sign place of the day number, not a separator. The quarter
    // second counts, so the milliseconds must not be lost on the way.
    QCOMPARE(LockContentLine(3, kSistema, when),
        QByteArray("VornPainelSenha 3 ATIVADO EM  4.60005732667824E+0004\r\n"));
    QCOMPARE(LockContentLine(-5, kSistema, QDateTime(QDate(2025, 12, 9), QTime(12, 0))),
        QByteArray("VornPainelSenha -5 ATIVADO EM  4.60005000000000E+0004\r\n"));
}

void TestLockFile::fileName_data()
{
    QTest::addColumn<int>("terminal");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    const QString sep = QDir::separator();
    QTest::newRow("3") << 3 << ""
                       << "ATIVO_VornPainelSenha.003";
    QTest::newRow("42") << 42 << ""
                        << "ATIVO_VornPainelSenha.042";
    QTest::newRow("123") << 123 << ""
                         << "ATIVO_VornPainelSenha.123";
    QTest::newRow("1234 not cut") << 1234 << ""
                                  << "ATIVO_VornPainelSenha.1234";
    // The number is turned into text first and then filled with zeros on the left to three
    // characters, so the minus sign ends up after the zero.
    QTest::newRow("-5") << -5 << ""
                        << "ATIVO_VornPainelSenha.0-5";
    // The separator is added only where the folder does not end in one already.
    QTest::newRow("folder gets separator") << 3 << "/srv/painel"
                                           << "/srv/painel" + sep + "ATIVO_VornPainelSenha.003";
    QTest::newRow("folder with slash") << 3 << "/srv/painel/"
                                       << "/srv/painel/ATIVO_VornPainelSenha.003";
    // A final backslash counts as a separator on every system, so no slash is put after it.
    QTest::newRow("folder with backslash") << 3 << "C:\\PDVZabrel\\"
                                           << "C:\\PDVZabrel\\ATIVO_VornPainelSenha.003";
    // A folder of blanks counts as empty when deciding on the separator, yet the blanks themselves
    // stay in front of the name.
    QTest::newRow("blank folder is empty") << 3 << "  "
                                           << "  ATIVO_VornPainelSenha.003";
}

void TestLockFile::fileName()
{
    QFETCH(int, terminal);
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(LockFileName(int16_t(terminal), kSistema, path), name);
}

void TestLockFile::lockWritesLineAndReleaseDeletes()
{
    TextFileLock arq;
    QVERIFY(TravarJanela(3, kSistema, arq, QString()));
    QVERIFY(arq.IsOpen());
    // readable by others at once while held
    QCOMPARE(
        readAll(kName3), QByteArray("VornPainelSenha 3 ATIVADO EM  4.60005000000000E+0004\r\n"));

    DestravarJanela(3, kSistema, arq);
    QVERIFY(!arq.IsOpen());
    QVERIFY(!QFileInfo::exists(kName3));
    // a second release does nothing and does not fail
    DestravarJanela(3, kSistema, arq);

    // a leftover with other content is rewritten from the start
    QFile old(kName3);
    // 500 bytes against a lock line of 54: without truncation the rest of the x's would follow the
    // line and fail the comparison.
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(500, 'x'));
    old.close();
    QVERIFY(TravarJanela(3, kSistema, arq, QString()));
    QCOMPARE(
        readAll(kName3), QByteArray("VornPainelSenha 3 ATIVADO EM  4.60005000000000E+0004\r\n"));
    DestravarJanela(3, kSistema, arq);
}

void TestLockFile::lockInGivenFolder()
{
    QTemporaryDir other;
    QVERIFY(other.isValid());
    TextFileLock arq;
    QVERIFY(TravarJanela(7, kSistema, arq, other.path()));
    QVERIFY(QFileInfo::exists(other.filePath("ATIVO_VornPainelSenha.007")));
    // The given folder replaces the current one; no second file may appear here.
    QVERIFY(!QFileInfo::exists("ATIVO_VornPainelSenha.007"));
    arq.Close();

    TextFileLock missing;
    QVERIFY(!TravarJanela(7, kSistema, missing, other.filePath("falta")));
    QVERIFY(!missing.IsOpen());
    // Being bound to a name and being open are separate states: a failed attempt leaves the handle
    // bound but not open.
    QVERIFY(missing.IsBound());
}

void TestLockFile::secondProcessRefusedWhileHeld()
{
    TextFileLock arq;
    QVERIFY(TravarJanela(3, kSistema, arq, QString()));
    const QByteArray content = readAll(kName3);
    {
        Holder second(m_dir->path(), 3);
        QCOMPARE(second.answer(), QStringLiteral("REFUSED"));
        // The helper calls the release even after a refusal, so this answer means that the release
        // of a non-holder has already run when the file is compared below.
        QCOMPARE(second.answer(), QStringLiteral("RELEASED"));
        QVERIFY(second.process().waitForFinished(20000));
    }
    // the refused process neither truncated nor deleted the holder's file
    QCOMPARE(readAll(kName3), content);
    DestravarJanela(3, kSistema, arq);

    // after a normal end the next start succeeds and ends cleanly
    Holder third(m_dir->path(), 3);
    QCOMPARE(third.answer(), QStringLiteral("LOCKED"));
    TextFileLock mine;
    // The opposite direction: now the helper holds and this process is the one refused.
    QVERIFY(!TravarJanela(3, kSistema, mine, QString()));
    third.process().write("release\n");
    QCOMPARE(third.answer(), QStringLiteral("RELEASED"));
    QVERIFY(third.process().waitForFinished(20000));
    QVERIFY(!QFileInfo::exists(kName3));
}

void TestLockFile::differentTerminalsDoNotConflict()
{
    Holder three(m_dir->path(), 3);
    QCOMPARE(three.answer(), QStringLiteral("LOCKED"));
    TextFileLock four;
    QVERIFY(TravarJanela(4, kSistema, four, QString()));
    DestravarJanela(4, kSistema, four);
    // Releasing terminal 4 must remove only its own file, not the one terminal 3 still holds.
    QVERIFY(QFileInfo::exists(kName3));
}

void TestLockFile::fileOfKilledHolderDoesNotBlock()
{
    {
        Holder killed(m_dir->path(), 3);
        QCOMPARE(killed.answer(), QStringLiteral("LOCKED"));
        killed.process().kill(); // SIGKILL: no release runs
        QVERIFY(killed.process().waitForFinished(20000));
    }
    // Without the leftover file the attempt below would show nothing, since it would merely create
    // a new one.
    QVERIFY(QFileInfo::exists(kName3));

    // Midnight of 8 December is day 45999, a value init() does not give, so the line compared
    // below has to come from this attempt.
    ContextoAtual().agora = ([] { return QDateTime(QDate(2025, 12, 8), QTime(0, 0)); });
    TextFileLock arq;
    QVERIFY(TravarJanela(3, kSistema, arq, QString()));
    QCOMPARE(
        readAll(kName3), QByteArray("VornPainelSenha 3 ATIVADO EM  4.59990000000000E+0004\r\n"));
    DestravarJanela(3, kSistema, arq);
    QVERIFY(!QFileInfo::exists(kName3));
}

void TestLockFile::nonFileAtNameIsRefusedAndUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file") << "link";
    QTest::newRow("link to nothing") << "dangling";
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("folder") << "folder";
}

void TestLockFile::nonFileAtNameIsRefusedAndUntouched()
{
    QFETCH(QString, kind);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    // Lies in another folder, so the harm of following a link would show there and not at the
    // lock's name.
    const QString target = elsewhere.filePath("precioso.txt");
    const QByteArray precious = "dados que nao podem sumir\n";
    if (kind == "link") {
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(precious);
        t.close();
    }
    // A write-only open of a FIFO without a reader normally blocks, so that row also shows that
    // the attempt returns. The dangling link would, if followed by an open that creates files,
    // bring its target into being.
    if (kind == "link" || kind == "dangling")
        QVERIFY(QFile::link(target, kName3));
    else if (kind == "fifo")
        QVERIFY(::mkfifo(kName3.toLocal8Bit().constData(), 0644) == 0);
    else
        QVERIFY(QDir().mkdir(kName3));

    TextFileLock arq;
    QVERIFY(!TravarJanela(3, kSistema, arq, QString()));
    QVERIFY(!arq.IsOpen());
    // The release after the refusal is part of the check: it must not remove the object found at
    // the name either.
    DestravarJanela(3, kSistema, arq);

    if (kind == "link")
        QCOMPARE(readAll(target), precious);
    else
        QVERIFY(!QFileInfo::exists(target));
    QFileInfo atName(kName3);
    // exists() follows links and is false for a dangling one, so the link itself has to be asked
    // for.
    QVERIFY(atName.exists() || atName.isSymLink());
}

void TestLockFile::releaseWithoutLockDeletesNothing()
{
    QFile f(kName3);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("VornPainelSenha 3 ATIVADO EM  4.60005000000000E+0004\r\n");
    f.close();
    TextFileLock never;
    // The name and the content match a real lock of terminal 3, but this handle never went through
    // TravarJanela. What counts for deleting is the handle's state, not what lies on disk.
    DestravarJanela(3, kSistema, never);
    QVERIFY(QFileInfo::exists(kName3));
    QVERIFY(!never.IsBound());
}

void TestLockFile::refusedLockReleaseLeavesHolderAlone()
{
    Holder first(m_dir->path(), 3);
    QCOMPARE(first.answer(), QStringLiteral("LOCKED"));
    const QByteArray content = readAll(kName3);

    TextFileLock refused;
    QVERIFY(!TravarJanela(3, kSistema, refused, QString()));
    // The handle knows the file's name here, unlike one never used, so the release has to tell a
    // refused attempt from a held lock.
    QVERIFY(refused.IsBound());
    QVERIFY(!refused.IsOpen());
    DestravarJanela(3, kSistema, refused);
    QCOMPARE(readAll(kName3), content);

    // the holder still holds: a new attempt is still refused
    TextFileLock again;
    QVERIFY(!TravarJanela(3, kSistema, again, QString()));
}

// A lock file left by another system user cannot be opened for writing by the panel's
// user. The panel runs as "nobody" here, the file belongs to root.
void TestLockFile::leftoverOfAnotherUser_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("replaced");
    // Deleting a file asks for write permission on its folder, not on the file. In a folder open
    // to all, root's file can therefore be removed and a new one made, whatever the file's own
    // mode.
    QTest::newRow("stale, folder lets us delete") << 0777 << 0644 << false << true;
    QTest::newRow("stale, read-only for everybody") << 0777 << 0444 << false << true;
    // With the sticky bit only the owner of the file or of the folder, or root, may delete, so
    // "nobody" cannot replace it.
    QTest::newRow("stale, sticky folder") << 01777 << 0644 << false << false;
    QTest::newRow("stale, folder not writable") << 0755 << 0644 << false << false;
    // The same modes as the first row; only the live holder makes the difference, so permission to
    // delete must not be enough.
    QTest::newRow("held by a panel of its user") << 0777 << 0644 << true << false;
    // With 0600 the panel's user cannot even open the file to find out whether somebody holds it,
    // and doubt has to end in a refusal.
    QTest::newRow("stale but unreadable: held or not is unknown") << 0777 << 0600 << false << false;
}

void TestLockFile::leftoverOfAnotherUser()
{
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(bool, held);
    QFETCH(bool, replaced);
    if (::geteuid() != 0)
        QSKIP("acting as two users needs root");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("setpriv (util-linux) is missing");
    constexpr uid_t kNobody = 65534;

    std::unique_ptr<Holder> owner;
    if (held) {
        // Runs as root like the test, so the file it creates belongs to root.
        owner = std::make_unique<Holder>(m_dir->path(), 3);
        QCOMPARE(owner->answer(), QStringLiteral("LOCKED"));
    } else {
        QFile f(kName3);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("VornPainelSenha 3 ATIVADO EM  4.59990000000000E+0004\r\n");
    }
    // Set after the file exists, so the umask has no say in the mode.
    QVERIFY(::chmod(kName3.toLocal8Bit().constData(), mode_t(fileMode)) == 0);
    // A new temporary folder is open to its owner only; without this "nobody" could not enter it
    // in any of the rows.
    QVERIFY(::chmod(m_dir->path().toLocal8Bit().constData(), mode_t(folderMode)) == 0);
    // Read as root, which works even for the row with mode 0600.
    const QByteArray before = readAll(kName3);

    Holder panel(m_dir->path(), 3, kNobody);
    QCOMPARE(panel.answer(), replaced ? QStringLiteral("LOCKED") : QStringLiteral("REFUSED"));
    struct stat st {
    };
    QCOMPARE(::lstat(kName3.toLocal8Bit().constData(), &st), 0);
    if (replaced) {
        // A rewritten file would keep root as its owner; a new owner proves that the old file was
        // deleted and another created.
        QCOMPARE(st.st_uid, kNobody);
        QVERIFY(readAll(kName3).startsWith("VornPainelSenha 3 ATIVADO EM "));
        QVERIFY(readAll(kName3) != before);
    } else {
        QCOMPARE(st.st_uid, uid_t(0));
        QCOMPARE(readAll(kName3), before);
    }
    // Only a helper that holds the lock reads this line; a refused one goes on to RELEASED without
    // it.
    panel.process().write("release\n");
    QCOMPARE(panel.answer(), QStringLiteral("RELEASED"));
    QVERIFY(panel.process().waitForFinished(20000));
    // A panel that took the lock deletes its own file on release; after a refusal the old file
    // must still be there.
    QCOMPARE(QFileInfo::exists(kName3), !replaced);
    if (owner) {
        // the holder still holds its own file
        TextFileLock again;
        QVERIFY(!TravarJanela(3, kSistema, again, QString()));
    }
}

void TestLockFile::manySimultaneousStartsOneWinner()
{
    const int count = 200;
    const QString log = m_dir->filePath("log.txt");
    const QString go = m_dir->filePath("go");
    const QString stop = m_dir->filePath("stop");
    QVERIFY(::mkfifo(QFile::encodeName(go).constData(), 0600) == 0);
    QVERIFY(::mkfifo(QFile::encodeName(stop).constData(), 0600) == 0);
    // our write ends keep the helpers waiting until we close them
    const int goFd = ::open(QFile::encodeName(go).constData(), O_RDWR | O_CLOEXEC);
    // Opening for reading and writing does not wait for a partner on Linux. Close-on-exec matters:
    // a helper inheriting a write end would keep the FIFO from ever reaching its end, and all
    // would wait for good.
    const int stopFd = ::open(QFile::encodeName(stop).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(goFd >= 0 && stopFd >= 0);

    Children children;
    for (int i = 0; i < count; ++i)
        QVERIFY(children.spawn({ "once", m_dir->path(), "3", log, go, stop }) > 0);
    ::close(goFd);
    // every attempt is made while the winner still holds
    QTRY_COMPARE_WITH_TIMEOUT(lineCount(log), count, 120000);
    ::close(stopFd);
    // Closing the stop FIFO lets the winner release and exit. Only after this wait can the file be
    // expected to be gone.
    QVERIFY(children.waitAll());
    const QList<QByteArray> lines = readAll(log).split('\n');
    // The log ends with a line end, so splitting 200 lines gives 201 items, the last one empty. A
    // second empty item would mean a damaged log.
    QCOMPARE(lines.count(QByteArray()), 1); // the final line end
    int winners = 0;
    for (const QByteArray& line : lines)
        winners += line.startsWith("L ");
    QCOMPARE(winners, 1);
    QVERIFY(!QFileInfo::exists(kName3));
}

void TestLockFile::manyStartsNeverTwoHolders()
{
    // Here the lock changes hands 200 times. The delicate moment is a release that deletes the
    // file while another process is opening it: one could then hold the deleted file and another a
    // new file of the same name.
    const int count = 200;
    const QString log = m_dir->filePath("log.txt");
    const QString go = m_dir->filePath("go");
    QVERIFY(::mkfifo(QFile::encodeName(go).constData(), 0600) == 0);
    const int goFd = ::open(QFile::encodeName(go).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(goFd >= 0);
    Children children;
    for (int i = 0; i < count; ++i)
        QVERIFY(children.spawn({ "cycle", m_dir->path(), "3", log, go }) > 0);
    ::close(goFd);
    // a helper that never got its turn within its minute exits with 1
    const bool allHeld = children.waitAll();
    // each holder logs "+" on taking and "-" before releasing: the lines must pair up
    QByteArray holder;
    int holds = 0;
    // Appended lines stand in the order they were written, and both are written while the lock is
    // held. Two holders at once would thus show as "+ 10" followed by "+ 11" with no "- 10"
    // between them.
    for (const QByteArray& line : readAll(log).split('\n')) {
        if (line.isEmpty())
            continue;
        // Skips the tag and the space.
        const QByteArray pid = line.mid(2);
        if (line.startsWith("+ ")) {
            QVERIFY2(holder.isEmpty(), qPrintable("two holders: " + holder + " and " + pid));
            holder = pid;
            ++holds;
        } else if (line.startsWith("- ")) {
            QCOMPARE(pid, holder);
            holder.clear();
        }
    }
    QVERIFY(holder.isEmpty());
    // Checked after the log, so that two holders are reported as such even when some helper also
    // ran out of time.
    QVERIFY(allHeld);
    QCOMPARE(holds, count);
    QVERIFY(!QFileInfo::exists(kName3));
}

QTEST_GUILESS_MAIN(TestLockFile)
#include "tst_lockfile.moc"
