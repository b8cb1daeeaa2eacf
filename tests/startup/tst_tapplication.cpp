// Errors that escape an event handler reach the error report and the program goes on.
#include "app/TApplication.h"
#include "common/Contexto.h"
#include "common/Exceptions.h"
#include "gui/Boxes.h"
#include "support/CaixasGravadas.h"

#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <stdexcept>

namespace
{

// Selects what Handler does with the next user event; Nothing makes it return normally, which
// shows that events still arrive after an error.
enum class Throw { Exception, StdException, Nothing };

class Handler : public QObject
{
public:
    Throw what = Throw::Nothing;
    int calls = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // Counted before the throw, so the test can see that the event was delivered even when the
        // handler does not return.
        ++calls;
        switch (what) {
        case Throw::Exception:
            throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
        case Throw::StdException:
            throw std::runtime_error("falha interna");
        case Throw::Nothing:
            break;
        }
        return true;
    }
};

} // namespace

// The data table has a column of this type, so the meta-type system must know it. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Throw)

class TestTApplication : public QObject
{
    Q_OBJECT
    // Whatever a test changes in the context goes back when it ends.
    std::optional<ContextoInstalado> m_contexto { std::in_place };
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void handlerErrorIsReported_data();
    void handlerErrorIsReported();
    void timerGoesOnAfterError();

private:
    std::unique_ptr<TApplication> m_app;
    QList<Boxes::Event> m_events;
};

void TestTApplication::initTestCase()
{
    // Static because QApplication keeps references to argc and argv, which must stay valid as long
    // as the application object, beyond this method.
    static int argc = 1;
    static char name[] = "VornPainelSenha";
    static char* argv[] = { name, nullptr };
    m_app = std::make_unique<TApplication>(argc, argv);
    // Answers each box with Ok and records it, so that no report waits for a user.
    ContextoAtual().respostaCaixa = ([this](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
        m_events.append(e);
        return RespostaDaCaixa(Resposta::Ok);
    });
}

void TestTApplication::cleanupTestCase()
{
    // The context goes back first, while the application still exists.
    m_contexto.reset();
    m_app.reset();
}

void TestTApplication::init()
{
    m_events.clear();
}

// The expected texts end in a full stop that the thrown messages lack: the report adds it.
void TestTApplication::handlerErrorIsReported_data()
{
    QTest::addColumn<Throw>("what");
    QTest::addColumn<QString>("text");
    QTest::newRow("Exception") << Throw::Exception << "'x' is not a valid integer value.";
    QTest::newRow("std::exception") << Throw::StdException << "falha interna.";
}

void TestTApplication::handlerErrorIsReported()
{
    QFETCH(Throw, what);
    QFETCH(QString, text);
    Handler h;
    h.what = what;
    // The event must be on the heap, since the queue takes ownership and deletes it.
    QCoreApplication::postEvent(&h, new QEvent(QEvent::User));
    QTRY_COMPARE(h.calls, 1);
    QCOMPARE(m_events.size(), 1);
    QCOMPARE(m_events[0].kind, Boxes::Kind::Error);
    QCOMPARE(m_events[0].text, text);

    // The next event is handled as usual.
    h.what = Throw::Nothing;
    QCoreApplication::postEvent(&h, new QEvent(QEvent::User));
    QTRY_COMPARE(h.calls, 2);
    QCOMPARE(m_events.size(), 1);
}

void TestTApplication::timerGoesOnAfterError()
{
    QTimer timer;
    int ticks = 0;
    // The throw leaves through the timer's signal, a different way out from an event() override.
    QObject::connect(&timer, &QTimer::timeout, [&ticks] {
        ++ticks;
        throw Exception(QStringLiteral("tick %1").arg(ticks));
    });
    timer.start(5);
    // At least three, not exactly three: with a 5 ms interval several ticks can pass between two
    // checks.
    QTRY_VERIFY(ticks >= 3);
    timer.stop();
    // One report for each tick; the timer is stopped first so that the count cannot move.
    QCOMPARE(m_events.size(), ticks);
    QCOMPARE(m_events[0].text, QStringLiteral("tick 1."));
}

// Creates no application object, since initTestCase() builds the TApplication under test and only
// one may exist.
QTEST_APPLESS_MAIN(TestTApplication)
#include "tst_tapplication.moc"
