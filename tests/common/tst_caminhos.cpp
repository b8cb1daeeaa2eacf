// Paths as given: files found whatever their letter case, and the executable's path
// as it was started through linked folders.
#include "common/Caminhos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Makes the parent folders first, since opening a file for writing doesn't create them, then
// leaves an empty file behind. The tests look at names and places, so content is not needed. False
// means a folder or the file could not be made.
bool criar(const QString& caminho)
{
    if (!QDir().mkpath(QFileInfo(caminho).path()))
        return false;
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly);
}
} // namespace

// Both tests run on real files in a temporary folder made anew for each row, so nothing left by
// one row can satisfy another.
class TestCaminhos : public QObject
{
    Q_OBJECT
private slots:
    void localizarSemCaixa_data()
    {
        QTest::addColumn<QStringList>("arquivos");
        QTest::addColumn<QString>("pedido");
        QTest::addColumn<QString>("esperado"); // empty: the path asked for, unchanged
        // Needs a file system that tells case apart: elsewhere these two names would be one file.
        QTest::newRow("exact name wins")
            << QStringList { "ZABREL.INI", "Zabrel.Ini" } << "Zabrel.Ini"
            << "Zabrel.Ini";
        QTest::newRow("capitals") << QStringList { "ZABREL.INI" } << "Zabrel.Ini"
                                  << "ZABREL.INI";
        QTest::newRow("small letters") << QStringList { "zabrel.ini" } << "Zabrel.Ini"
                                       << "zabrel.ini";
        // The capitals win although they are created second: 'Z' (0x5A) sorts before 'z' (0x7A),
        // so the choice doesn't hang on creation or listing order.
        QTest::newRow("two that differ in case: first by name")
            << QStringList { "zabrel.ini", "ZABREL.INI" } << "Zabrel.Ini"
            << "ZABREL.INI";
        QTest::newRow("none") << QStringList { "Outro.Ini" } << "Zabrel.Ini"
                              << "";
        QTest::newRow("folders too")
            << QStringList { "painelsenha/IMAGEM/Fundo.JPG" } << "PainelSenha/Imagem/fundo.jpg"
            << "painelsenha/IMAGEM/Fundo.JPG";
        // Both folders match in another case, but the file is missing. The path comes back as
        // asked, not half corrected to painelsenha/imagem/fundo.jpg.
        QTest::newRow("folders found, file not")
            << QStringList { "painelsenha/imagem/outro.jpg" } << "PainelSenha/Imagem/fundo.jpg"
            << "";
        // Ç/ç and Ã/ã must match too, so folding ASCII letters alone would fail here.
        QTest::newRow("accented name")
            << QStringList { "PainelSenha/Alerta/CHAMADA-SENHA-AÇÃO.WAV" }
            << "PainelSenha/Alerta/chamada-senha-ação.wav"
            << "PainelSenha/Alerta/CHAMADA-SENHA-AÇÃO.WAV";
    }
    void localizarSemCaixa()
    {
        QFETCH(QStringList, arquivos);
        QFETCH(QString, pedido);
        QFETCH(QString, esperado);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& a : arquivos)
            QVERIFY(criar(dir.filePath(a)));
        const QString base = dir.path() + u'/';
        QCOMPARE(LocalizarSemCaixa(base + pedido), base + (esperado.isEmpty() ? pedido : esperado));

        // a relative path stays relative
        const QString antes = QDir::currentPath();
        // The current folder belongs to the whole process. It is put back before the result is
        // compared, because a failing QCOMPARE leaves the function and would strand later tests in
        // a deleted folder.
        QVERIFY(QDir::setCurrent(dir.path()));
        const QString relativo = LocalizarSemCaixa(pedido);
        QVERIFY(QDir::setCurrent(antes));
        QCOMPARE(relativo, esperado.isEmpty() ? pedido : esperado);
    }

    // /opt/zabrel/ZabrelWin is a link to a folder of another name.
    void caminhoComoIniciado_data()
    {
        QTest::addColumn<QString>("argv0"); // "@" stands for the temporary folder
        QTest::addColumn<QString>("pwd");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cwd"); // empty: the physical folder pwd names
        QTest::addColumn<bool>("logico"); // else the resolved path
        const QString zw = QStringLiteral("@/opt/zabrel/ZabrelWin");
        QTest::newRow("absolute through the link") << zw + "/VornPainelSenha"
                                                   << ""
                                                   << ""
                                                   << "" << true;
        QTest::newRow("./ from the linked folder") << "./VornPainelSenha" << zw << ""
                                                   << "" << true;
        // The ".." is taken on the text of pwd, giving @/opt/zabrel/ZabrelWin again. Followed on
        // disk it would climb from the link's target to @/srv, which has no ZabrelWin.
        QTest::newRow("relative with ..") << "../ZabrelWin/./VornPainelSenha" << zw << ""
                                          << "" << true;
        // The first PATH folder doesn't exist, so the search has to go on to the second.
        QTest::newRow("found in PATH") << "VornPainelSenha"
                                       << ""
                                       << "/nao/existe:" + zw << "" << true;
        // pwd leads to @/srv/painel-1.4 while the physical folder is @/opt. They disagree, so the
        // resolved path is expected.
        QTest::newRow("PWD left from another folder is not trusted")
            << "./VornPainelSenha" << zw << ""
            << "@/opt" << false;
        // This file exists beside the executable but is not the one running, so finding a file is
        // not enough: it must be the same one.
        QTest::newRow("argv0 names another file") << "@/opt/zabrel/ZabrelWin/outro"
                                                  << ""
                                                  << ""
                                                  << "" << false;
        QTest::newRow("not in PATH") << "VornPainelSenha"
                                     << ""
                                     << "/usr/bin"
                                     << "" << false;
        QTest::newRow("no argv0") << "" << zw << ""
                                  << "" << false;
    }
    void caminhoComoIniciado()
    {
        QFETCH(QString, argv0);
        QFETCH(QString, pwd);
        QFETCH(QString, path);
        QFETCH(QString, cwd);
        QFETCH(bool, logico);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The temporary folder may itself lie behind a link. Starting from its canonical path
        // keeps the expected strings equal to resolved ones.
        const QString raiz = QFileInfo(dir.path()).canonicalFilePath();
        const QString real = raiz + "/srv/painel-1.4";
        QVERIFY(criar(real + "/VornPainelSenha"));
        QVERIFY(criar(real + "/outro"));
        QVERIFY(QDir().mkpath(raiz + "/opt/zabrel"));
        // The target comes first and the link's name second. This link makes the logical and the
        // resolved path differ.
        QVERIFY(QFile::link(real, raiz + "/opt/zabrel/ZabrelWin"));
        const QString resolvido = real + "/VornPainelSenha";
        const QString logicoEsperado = raiz + "/opt/zabrel/ZabrelWin/VornPainelSenha";

        // Takes its text by value because replace() changes it in place; texts without "@" pass
        // through unchanged.
        auto expandir = [&raiz](QString s) { return s.replace(u'@', raiz); };
        // the physical current folder, as getcwd() reports it
        const QString fisico = !cwd.isEmpty() ? expandir(cwd)
            : pwd.isEmpty()                   ? real
                                              : QFileInfo(expandir(pwd)).canonicalFilePath();
        QCOMPARE(
            CaminhoComoIniciado(expandir(argv0), expandir(pwd), fisico, expandir(path), resolvido),
            logico ? logicoEsperado : resolvido);
    }
};

QTEST_GUILESS_MAIN(TestCaminhos)
#include "tst_caminhos.moc"
