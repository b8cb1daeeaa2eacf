// A race the ThreadSanitizer pass must report, as ours would look: a counter written
// unsynchronised by a worker QThread and by a slot run from the GUI thread's event loop.
// Suppressions broad enough to hide it (a "race:" line naming a whole Qt library
// matches every stack called from Qt) would silently switch the pass off; the test
// fails then, because the report is missing.
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace
{

int g_contador = 0; // unsynchronised on purpose

class Trabalhador : public QThread
{
protected:
    void run() override
    {
        for (int i = 0; i < 100000; ++i)
            ++g_contador;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Trabalhador t;
    t.start();
    QTimer::singleShot(0, &app, [&] {
        for (int i = 0; i < 100000; ++i)
            ++g_contador;
        t.wait();
        std::printf("contador %d\n", g_contador);
        app.quit();
    });
    return app.exec();
}
