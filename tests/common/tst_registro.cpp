// The event log file: its cap and single rotation, lines written before the file's
// folder exists, and texts that must never reach it.
#include "common/Registro.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// A line is the 20-character time stamp, the text and a line feed.
constexpr int kCarimbo = 20;

QString texto(int iLinha, int iBytesLinha)
{
    const QString marca = QStringLiteral("L%1 ").arg(iLinha);
    return marca + QString(iBytesLinha - kCarimbo - 1 - marca.size(), QLatin1Char('x'));
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 tamanho(const QString& caminho)
{
    return QFile::exists(caminho) ? QFileInfo(caminho).size() : -1;
}

} // namespace

class TestRegistro : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void capAndRotation_data();
    void capAndRotation();
    void linesWaitForTheFolder();
    void hiddenTextsNeverWritten_data();
    void hiddenTextsNeverWritten();
};

// Runs after each row, as the log's open file and its list of hidden texts are kept outside this
// class: without this, a later row could write to the previous file or have its text masked.
void TestRegistro::cleanup()
{
    FecharArquivoRegistro();
    EsquecerOcultos();
}

void TestRegistro::capAndRotation_data()
{
    QTest::addColumn<qint64>("limite");
    QTest::addColumn<int>("jaNoArquivo"); // bytes in the file before it is opened
    QTest::addColumn<int>("linhas"); // lines of 50 bytes, numbered from 1
    QTest::addColumn<qint64>("tamanhoAtual");
    QTest::addColumn<qint64>("tamanhoAnterior"); // -1: no "<file>.1"
    QTest::addColumn<QString>("primeiraAtual");
    QTest::addColumn<QString>("primeiraAnterior");

    QTest::newRow("under the cap") << qint64(200) << 0 << 3 << qint64(150) << qint64(-1) << "L1 "
                                   << "";
    QTest::newRow("exactly the cap") << qint64(150) << 0 << 3 << qint64(150) << qint64(-1) << "L1 "
                                     << "";
    // The third line would bring the file to 150 bytes, so the rotation comes before it is
    // written: 100 bytes move to ".1" and L3 starts the new file.
    QTest::newRow("one byte over") << qint64(149) << 0 << 3 << qint64(50) << qint64(100) << "L3 "
                                   << "L1 ";
    // Two lines fit. L3 moves L1 and L2 out, L5 moves L3 and L4 out, and the second ".1" replaces
    // the first.
    QTest::newRow("second rotation replaces the first")
        << qint64(100) << 0 << 5 << qint64(50) << qint64(100) << "L5 "
        << "L3 ";
    QTest::newRow("line longer than the cap")
        << qint64(30) << 0 << 2 << qint64(50) << qint64(50) << "L2 "
        << "L1 ";
    // 120 + 50 = 170 bytes pass the cap of 150, so the size found at opening has to be counted,
    // not just what this run wrote.
    QTest::newRow("file left by an earlier run counts")
        << qint64(150) << 120 << 1 << qint64(50) << qint64(120) << "L1 "
        << "antes";
    QTest::newRow("earlier file appended to")
        << qint64(1000) << 120 << 2 << qint64(220) << qint64(-1) << "antes"
        << "";
}

void TestRegistro::capAndRotation()
{
    QFETCH(qint64, limite);
    QFETCH(int, jaNoArquivo);
    QFETCH(int, linhas);
    QFETCH(qint64, tamanhoAtual);
    QFETCH(qint64, tamanhoAnterior);
    QFETCH(QString, primeiraAtual);
    QFETCH(QString, primeiraAnterior);

    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("VornPainelSenha.log"));
    if (jaNoArquivo > 0) {
        QFile f(arq);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 5 letters, jaNoArquivo - 6 dots and the line feed make exactly jaNoArquivo bytes. The
        // QFile closes at the end of this block, so the bytes are written out before the log opens
        // the same file.
        f.write("antes" + QByteArray(jaNoArquivo - 6, '.') + '\n');
    }
    AbrirArquivoRegistro(arq, limite);
    for (int i = 1; i <= linhas; ++i)
        RegistrarEvento(texto(i, 50));

    QCOMPARE(tamanho(arq), tamanhoAtual);
    QCOMPARE(tamanho(arq + QStringLiteral(".1")), tamanhoAnterior);
    QVERIFY(!QFile::exists(arq + QStringLiteral(".2")));
    const QByteArray atual = ler(arq);
    // The old content has no time stamp, so its mark is looked for at byte 0; a logged line has
    // its mark after the 20 bytes of stamp.
    const qsizetype inicioAtual = atual.startsWith("antes") ? 0 : kCarimbo;
    QVERIFY2(atual.mid(inicioAtual).startsWith(primeiraAtual.toUtf8()), atual.constData());
    if (tamanhoAnterior >= 0) {
        const QByteArray anterior = ler(arq + QStringLiteral(".1"));
        const qsizetype inicio = anterior.startsWith("antes") ? 0 : kCarimbo;
        QVERIFY2(anterior.mid(inicio).startsWith(primeiraAnterior.toUtf8()), anterior.constData());
    }
    // Every line is whole: a time stamp, the text, a line feed.
    for (const QByteArray& l : atual.split('\n')) {
        if (l.isEmpty() || l.startsWith("antes"))
            continue;
        // 50 bytes less the line feed taken off by split. The stamp is 19 characters of date and
        // time plus a blank, so 19 are parsed below.
        QCOMPARE(l.size(), 49);
        QVERIFY(QDateTime::fromString(
            QString::fromLatin1(l.left(19)), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    .isValid());
    }
}

// The panel's settings folder may only be created further on in the start: the first
// lines must not be lost for that.
void TestRegistro::linesWaitForTheFolder()
{
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("PDVZabrel"));
    const QString arq = pasta + QStringLiteral("/VornPainelSenha.log");
    AbrirArquivoRegistro(arq);
    RegistrarEvento(QStringLiteral("primeira"));
    RegistrarEvento(QStringLiteral("segunda"));
    QVERIFY(!QFile::exists(arq));
    QVERIFY(QDir().mkpath(pasta));
    // This call is the first to find the folder; it must write the two lines held back before its
    // own, in their order.
    RegistrarEvento(QStringLiteral("terceira"));
    const QList<QByteArray> linhas = ler(arq).split('\n');
    QCOMPARE(linhas.size(), 4); // three lines and the empty rest after the last feed
    QVERIFY(linhas[0].endsWith(" primeira"));
    QVERIFY(linhas[1].endsWith(" segunda"));
    QVERIFY(linhas[2].endsWith(" terceira"));
}

void TestRegistro::hiddenTextsNeverWritten_data()
{
    QTest::addColumn<QString>("segredo");
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("alone") << "tarnvesel"
                           << "tarnvesel"
                           << "***";
    QTest::newRow("inside a message") << "s3cr3t!"
                                      << "login s3cr3t! recusado"
                                      << "login *** recusado";
    // Four characters are enough to be masked, and each find gives its own three asterisks: two
    // finds, six asterisks.
    QTest::newRow("twice, touching") << "abcd"
                                     << "abcdabcd"
                                     << "******";
    QTest::newRow("accents and blanks") << "senha é"
                                        << "x senha é y"
                                        << "x *** y";
    QTest::newRow("too short to look for") << "abc"
                                           << "abc"
                                           << "abc";
}

void TestRegistro::hiddenTextsNeverWritten()
{
    QFETCH(QString, segredo);
    QFETCH(QString, linha);
    QFETCH(QString, esperada);
    QTemporaryDir dir;
    const QString arq = dir.filePath(QStringLiteral("r.log"));
    AbrirArquivoRegistro(arq);
    OcultarNoRegistro(segredo);
    RegistrarEvento(linha);
    const QString escrito = QString::fromUtf8(ler(arq));
    // The stamp differs from run to run, so the first 20 characters are cut before comparing. The
    // whole rest is compared, which also shows that just one line was written.
    QCOMPARE(escrito.mid(kCarimbo), esperada + QLatin1Char('\n'));
}

QTEST_GUILESS_MAIN(TestRegistro)
#include "tst_registro.moc"
