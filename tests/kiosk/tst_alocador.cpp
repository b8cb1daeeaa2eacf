// Large blocks freed by a process that runs for weeks go back to the system: an image
// buffer the size of a rescaled background, freed once, must not make the next one of
// its size come from the heap, where it stays resident after it is freed.
#include "platform/Alocador.h"

#include <QTest>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Blocks the compiler cannot drop: a malloc, memset and free of a block nobody reads
// would be optimised away.
void* volatile visto = nullptr;

class TestAlocador : public QObject
{
    Q_OBJECT
private slots:
    void largeBlocksStayOutOfTheHeap();
};

void TestAlocador::largeBlocksStayOutOfTheHeap()
{
#if !defined(__GLIBC__)
    QSKIP("only glibc adjusts its threshold on its own");
#elif defined(__SANITIZE_ADDRESS__)
    QSKIP("the sanitizer's allocator replaces glibc's");
#else
    const size_t tamanho = 4u * 1024 * 1024; // a 1366 x 768 ARGB image
    // Left alone, glibc would raise its threshold above this size on this free.
    void* primeiro = std::malloc(tamanho);
    QVERIFY(primeiro);
    std::memset(primeiro, 1, tamanho);
    visto = primeiro;
    std::free(primeiro);

    const size_t antes = mallinfo2().hblkhd;
    void* segundo = std::malloc(tamanho);
    QVERIFY(segundo);
    std::memset(segundo, 1, tamanho);
    visto = segundo;
    const size_t durante = mallinfo2().hblkhd;
    std::free(segundo);
    QVERIFY2(durante >= antes + tamanho, "the second block came from the heap");
    QCOMPARE(mallinfo2().hblkhd, antes);
#endif
}

// As the panel does, first thing in main: blocks freed before (by the test library's
// start here) may already have moved glibc's threshold and left room in the heap.
int main(int argc, char** argv)
{
    AjustarAlocador();
    QCoreApplication app(argc, argv);
    TestAlocador t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_alocador.moc"
