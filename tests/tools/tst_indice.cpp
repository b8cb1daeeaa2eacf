// The index tool: its command line, which indexes serve the poll, and its runs against
// real databases (missing index, created once, nothing the second time, no table, a
// user without rights, a server that is not there).
#include "support/FbFixture.h"
#include "support/TestEnv.h"
#include "tools/indice/IndiceOpcoes.h"
#include "tools/indice/IndiceSenha.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace
{

// The primary key brings its own ascending index on the same three columns. It does not count in
// contarDescendentes, so a fresh table starts at zero there.
const QString kTabelaSenha = QStringLiteral(
    "CREATE TABLE SENHA (LOJ_CODIGO INTEGER NOT NULL, PNL_CODIGO INTEGER NOT NULL, "
    "SEN_SEQ INTEGER NOT NULL, SEN_SENHA VARCHAR(10), SEN_INFADICIONAL VARCHAR(60), "
    "CONSTRAINT PK_SENHA PRIMARY KEY (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ))");

// One finished run of the tool. The code stays at -1 when the process gave no usable exit code.
struct Saida {
    int codigo = -1;
    QString out;
    QString err;
};

// Runs the built tool as a separate process and collects its exit code and both output streams.
// User and password travel in the child's environment, on top of the inherited one, because the
// command line refuses a password.
Saida rodar(const QStringList& args, const QString& usuario = TestEnv::fbUser(),
    const QString& senha = TestEnv::fbPassword())
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("VPS_FB_USER"), usuario);
    e.insert(QStringLiteral("VPS_FB_PASSWORD"), senha);
    p.setProcessEnvironment(e);
    p.start(qEnvironmentVariable("VPS_BINARY_DIR") + "/tools/indice/vps_indice", args);
    // False both when the program could not be started and when two minutes pass. The caller then
    // sees code -1 and empty texts, so its first check fails.
    if (!p.waitForFinished(120000))
        return {};
    // After a crash exitCode() means nothing, so -1 is reported instead.
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError()) };
}

// Counts the descending indexes of SENHA in the system table, where type 1 marks a descending
// index. The count comes back as text, hence the comparisons with "0" and "1".
QString contarDescendentes(const FbFixture& fb)
{
    return fb.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = "
                                    "'SENHA' AND RDB$INDEX_TYPE = 1"));
}

} // namespace

class TstIndice : public QObject
{
    Q_OBJECT
private slots:
    void opcoes_data();
    void opcoes();
    void senhaDoArquivo();
    void serveConsulta_data();
    void serveConsulta();
    void criaUmaVezEDepoisNadaMuda();
    void indiceJaExistente();
    void semTabela();
    void semPermissao();
    void servidorErrado();
};

// Each row is one command line. The columns criar, loja and painel are compared only when erro is
// empty; in the failing rows they are just fillers.
void TstIndice::opcoes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("erro"); // part of the message, empty when valid
    QTest::addColumn<bool>("criar");
    QTest::addColumn<int>("loja");
    QTest::addColumn<int>("painel");

    QTest::newRow("defaults") << QStringList {} << "" << false << 1 << 1;
    QTest::newRow("criar, loja, painel")
        << QStringList { "--criar", "--loja", "7", "--painel", "3" } << "" << true << 7 << 3;
    QTest::newRow("password on the command line is refused")
        << QStringList { "--senha", "x" } << "opção desconhecida" << false << 1 << 1;
    // One above 32767, the largest 16-bit signed value.
    QTest::newRow("painel beyond smallint")
        << QStringList { "--painel", "32768" } << "--painel" << false << 1 << 1;
    QTest::newRow("loja not a number")
        << QStringList { "--loja", "1;DROP" } << "--loja" << false << 1 << 1;
    QTest::newRow("missing value")
        << QStringList { "--banco" } << "falta o valor" << false << 1 << 1;
    QTest::newRow("missing password file") << QStringList { "--senha-arquivo", "/nonexistent/x" }
                                           << "arquivo de senha" << false << 1 << 1;
    // Same arguments as the earlier refusal row, but this one looks for another part of the
    // message: the variable that should carry the password.
    QTest::newRow("--senha names the variable")
        << QStringList { "--senha", "x" } << "VPS_FB_PASSWORD" << false << 1 << 1;
    QTest::newRow("misspelt option names the right one")
        << QStringList { "--crair" } << "quis dizer --criar?" << false << 1 << 1;
    // The message must spell out the accepted form with the user's own value in it.
    QTest::newRow("value after = names the spaced form")
        << QStringList { "--painel=2" } << "--painel 2" << false << 1 << 1;
    // Asking for the version is valid and leaves the other options at their defaults.
    QTest::newRow("version") << QStringList { "--versao" } << "" << false << 1 << 1;
    QTest::newRow("folder without Zabrel.Ini") << QStringList { "--pasta", "/nonexistent" }
                                               << "Zabrel.Ini não encontrado" << false << 1 << 1;
}

void TstIndice::opcoes()
{
    QFETCH(QStringList, args);
    QFETCH(QString, erro);
    // Starts empty rather than as a copy of the system's, so variables set on the developer's
    // machine cannot change the results.
    QProcessEnvironment env;
    env.insert("VPS_FB_PASSWORD", "segredo");
    const Indice::ResultadoOpcoes r = Indice::LerOpcoes(args, env);
    if (erro.isEmpty()) {
        QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
        // QTEST compares the value with the named column of the current row.
        QTEST(r.opcoes.criar, "criar");
        QTEST(int(r.opcoes.loja), "loja");
        QTEST(int(r.opcoes.painel), "painel");
        QCOMPARE(r.opcoes.senhaBanco, QString("segredo"));
    } else {
        // Only a fragment is looked for, so the rest of the wording may change freely.
        QVERIFY2(r.erro.contains(erro), qPrintable(r.erro));
    }
}

// The password file wins over the environment variable, and only its first line counts, without
// the carriage return of a Windows line ending.
void TstIndice::senhaDoArquivo()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("senha"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("do arquivo\r\nsegunda linha\n");
    f.close();
    QProcessEnvironment env;
    env.insert("VPS_FB_PASSWORD", "do ambiente");
    const auto r = Indice::LerOpcoes({ "--senha-arquivo", f.fileName() }, env);
    QVERIFY(r.erro.isEmpty());
    QCOMPARE(r.opcoes.senhaBanco, QString("do arquivo"));
}

// An index serves the poll when it is active, descending and starts with store, panel and sequence
// in that order. Further columns after these three do no harm; a missing or swapped one
// disqualifies it.
void TstIndice::serveConsulta_data()
{
    QTest::addColumn<bool>("descendente");
    QTest::addColumn<bool>("ativo");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<bool>("serve");
    const QStringList chave { "LOJ_CODIGO", "PNL_CODIGO", "SEN_SEQ" };
    QTest::newRow("descending key") << true << true << chave << true;
    QTest::newRow("descending key plus a column")
        << true << true << (chave + QStringList { "SEN_SENHA" }) << true;
    QTest::newRow("ascending key") << false << true << chave << false;
    QTest::newRow("inactive") << true << false << chave << false;
    QTest::newRow("other order") << true << true
                                 << QStringList { "PNL_CODIGO", "LOJ_CODIGO", "SEN_SEQ" } << false;
    QTest::newRow("without the sequence")
        << true << true << QStringList { "LOJ_CODIGO", "PNL_CODIGO" } << false;
}

void TstIndice::serveConsulta()
{
    QFETCH(bool, descendente);
    QFETCH(bool, ativo);
    QFETCH(QStringList, campos);
    Indice::IndiceTabela i { QStringLiteral("X"), descendente, ativo, campos };
    QTEST(Indice::ServeConsulta(i), "serve");
}

// Three runs on one database, whose order matters: the check finds no index, the second run
// creates it, the third finds it there.
void TstIndice::criaUmaVezEDepoisNadaMuda()
{
    FbFixture fb({ kTabelaSenha });
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    const QStringList banco { "--banco", fb.databaseName(), "--loja", "2", "--painel", "5" };

    // Check only: says what is missing, changes nothing.
    const Saida verifica = rodar(banco);
    QCOMPARE(verifica.codigo, int(Indice::kIndiceAusente));
    QVERIFY2(verifica.out.contains("PLAN SORT"), qPrintable(verifica.out));
    QVERIFY(verifica.out.contains("--criar"));
    QCOMPARE(contarDescendentes(fb), QString("0"));

    const Saida cria = rodar(banco + QStringList { "--criar" });
    QCOMPARE(cria.codigo, int(Indice::kPronto));
    const QStringList linhas = cria.out.split('\n');
    // The colon right after the word keeps "Plano depois:" lines out of this match. value(0) gives
    // an empty string when no line matches, so the checks below fail with the output shown instead
    // of reading past the list.
    const QString antes = linhas.filter(QRegularExpression("^Plano:")).value(0);
    const QString depois = linhas.filter(QRegularExpression("^Plano depois:")).value(0);
    QVERIFY2(antes.contains("SORT"), qPrintable(cria.out));
    // Creating the index is not enough: the new plan must name it and no longer sort.
    QVERIFY2(depois.contains("IX_SENHA_ULTIMAS") && !depois.contains("SORT"), qPrintable(cria.out));
    QCOMPARE(contarDescendentes(fb), QString("1"));
    // The password must not leak into either stream.
    QVERIFY(!cria.out.contains(TestEnv::fbPassword()) && !cria.err.contains(TestEnv::fbPassword()));

    // Second run: finds it and leaves the database as it is.
    const Saida denovo = rodar(banco + QStringList { "--criar" });
    QCOMPARE(denovo.codigo, int(Indice::kPronto));
    QVERIFY2(denovo.out.contains("IX_SENHA_ULTIMAS atende"), qPrintable(denovo.out));
    // The unchanged count alone would not show whether a creation was attempted; the missing
    // progress line does.
    QVERIFY(!denovo.out.contains("Criando"));
    QCOMPARE(contarDescendentes(fb), QString("1"));
}

// The tool judges an index by its columns and direction, not by its name, so --criar adds no
// second one here.
void TstIndice::indiceJaExistente()
{
    // An index of the point-of-sale's own under another name is taken as it is.
    FbFixture fb({ kTabelaSenha,
        "CREATE DESCENDING INDEX IX_PDV ON SENHA (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ)" });
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    const Saida s = rodar({ "--banco", fb.databaseName(), "--criar" });
    QCOMPARE(s.codigo, int(Indice::kPronto));
    QVERIFY2(s.out.contains("IX_PDV atende"), qPrintable(s.out));
    QVERIFY2(!s.out.contains("SORT"), qPrintable(s.out));
    QCOMPARE(contarDescendentes(fb), QString("1"));
}

// The database is valid and reachable but holds another table, which must give its own exit code
// and not a connection error.
void TstIndice::semTabela()
{
    FbFixture fb({ "CREATE TABLE OUTRA (X INTEGER)" });
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    const Saida s = rodar({ "--banco", fb.databaseName(), "--criar" });
    QCOMPARE(s.codigo, int(Indice::kTabelaAusente));
    QVERIFY2(s.err.contains("não tem a tabela SENHA"), qPrintable(s.err));
}

// A user who may read SENHA but not alter it can run the check, while --criar must end with the
// permission code and leave the table without a new index.
void TstIndice::semPermissao()
{
    FbFixture fb({ kTabelaSenha, "GRANT SELECT ON SENHA TO PUBLIC" });
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    // By default users belong to the server, not to the test database, so the process id keeps
    // test runs going on at the same time from sharing a name.
    const QString usuario = QStringLiteral("VPS_IDX_%1").arg(QCoreApplication::applicationPid());
    // The remainder adds at most three digits: process 12345 gives the ending 345.
    const QString senha = QStringLiteral("c4ixa%1").arg(QCoreApplication::applicationPid() % 1000);
    try {
        fb.exec(QStringLiteral("CREATE USER %1 PASSWORD '%2'").arg(usuario, senha));
    } catch (const std::exception&) {
        QFAIL("could not create the test user");
    }
    // Drops the user on every way out of the test, since a failing QVERIFY returns early. It is
    // declared after fb and so destroyed before it, while the fixture can still run statements.
    struct Remover {
        const FbFixture& fb;
        QString usuario;
        ~Remover()
        {
            // An exception leaving a destructor would end the whole test program, so a failed
            // clean-up is ignored.
            try {
                fb.cutOtherAttachments();
                fb.exec(QStringLiteral("DROP USER %1").arg(usuario));
            } catch (...) {
            }
        }
    } remover { fb, usuario };

    const QStringList banco { "--banco", fb.databaseName() };
    // Reading the plan needs no rights beyond the connection.
    const Saida le = rodar(banco, usuario, senha);
    QVERIFY2(le.codigo == Indice::kIndiceAusente, qPrintable(le.out + le.err));
    const Saida s = rodar(banco + QStringList { "--criar" }, usuario, senha);
    QCOMPARE(s.codigo, int(Indice::kSemPermissao));
    // The message must name the user who lacks the right, so the reader knows whom to grant it to.
    QVERIFY2(s.err.contains("não tem permissão") && s.err.contains(usuario), qPrintable(s.err));
    QVERIFY(!s.err.contains(senha) && !s.out.contains(senha));
    QCOMPARE(contarDescendentes(fb), QString("0"));
}

// An unreachable server and a refused login share one exit code and are told apart by their
// messages.
void TstIndice::servidorErrado()
{
    FbFixture fb({ kTabelaSenha });
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    // Nothing listens on port 1 of the loopback.
    const QString semServidor = "127.0.0.1/1:" + fb.filePath();
    const Saida s = rodar({ "--banco", semServidor, "--criar" });
    QCOMPARE(s.codigo, int(Indice::kErroConexao));
    QVERIFY2(s.err.contains("não foi possível conectar ao banco " + semServidor
                 + ": Não foi possível alcançar o servidor do banco de dados. "),
        qPrintable(s.err));
    // Right server, wrong password: the same code, and the password is not echoed.
    const Saida senha = rodar({ "--banco", fb.databaseName() }, TestEnv::fbUser(), "errada-xyz");
    QCOMPARE(senha.codigo, int(Indice::kErroConexao));
    QVERIFY(!senha.err.contains("errada-xyz"));
    QVERIFY2(senha.err.contains("Usuário ou senha do banco de dados incorretos."),
        qPrintable(senha.err));
    // Neither failed run may have touched the database.
    QCOMPARE(contarDescendentes(fb), QString("0"));
}

// The tests need an event-capable application object for QProcess but no window, so they also run
// without a display.
QTEST_GUILESS_MAIN(TstIndice)
#include "tst_indice.moc"
