// The call tool: its command line, the SQL it builds from outside text, and the
// calls it records in a real database (also from several callers at once).
#include "common/Versao.h"
#include "support/FbFixture.h"
#include "tools/chamar/Chamada.h"
#include "tools/chamar/ChamarOpcoes.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace
{

// The demo schema, statement by statement, so the tests run on the tables the demo
// installation creates.
QStringList demoSchema(bool withSenha = true)
{
    // The path comes from an environment variable, so the tests have to be started with it set. A
    // file that cannot be opened gives an empty list, which several tests check for before they
    // create a database.
    QFile f(qEnvironmentVariable("VPS_SOURCE_DIR") + "/tools/demo/schema.sql");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text;
    // Comment lines go first, before the split, since a semicolon inside one would cut a statement
    // in two.
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
        if (!line.trimmed().startsWith("--"))
            text += line + '\n';
    }
    QStringList out;
    // A plain split: the schema must not hold a semicolon inside a literal or a procedure body.
    for (const QString& st : text.split(';')) {
        const QString s = st.trimmed();
        // The piece after the last semicolon is empty, and COMMIT is left out of the list as well.
        if (s.isEmpty() || s.compare("COMMIT", Qt::CaseInsensitive) == 0)
            continue;
        // Leaves out the SENHA table for the missing-table case. "SENHA (" also occurs at the end
        // of "CADPAINELSENHA (", so that name is excluded and its table stays.
        if (!withSenha && s.contains("SENHA (") && !s.contains("CADPAINELSENHA"))
            continue;
        // Statements that act on the table left out, such as an index, would fail without it.
        if (!withSenha && s.contains("ON SENHA"))
            continue;
        out << s;
    }
    return out;
}

// The tool as built, not an installed one. Tests that start it skip themselves when the file does
// not exist.
QString chamarExe()
{
    return qEnvironmentVariable("VPS_BINARY_DIR") + "/tools/chamar/vps_chamar";
}

// Result of one run of the tool. A codigo of 0 or more is the tool's own exit code; with -1, fim
// says why there is none.
struct Saida {
    int codigo = -1; // -1: it did not end by itself (see fim)
    QString texto; // stdout and stderr together
    QString fim; // how it ended otherwise
};

// What a failed check on a run shows: how it ended and all it wrote.
QString Relato(const Saida& s)
{
    // A run ended by signal 11 begins "exit code -1, ended by signal 11". The last two texts go in
    // through one arg call, so a percent mark in the tool's output is not taken for a placeholder.
    return QStringLiteral("exit code %1%2\n%3")
        .arg(s.codigo)
        .arg(s.fim.isEmpty() ? QString() : QStringLiteral(", ") + s.fim, s.texto);
}

Saida rodar(const QStringList& args, const QMap<QString, QString>& env = {})
{
    QProcess p;
    // Starts from the test's own environment, so variables set on the machine reach the tool too;
    // entries in env replace those of the same name.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (auto it = env.begin(); it != env.end(); ++it)
        e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(chamarExe(), args);
    if (!p.waitForFinished(60000)) {
        // Read before kill, which would itself become the last error and hide the real cause.
        const QString erro = p.errorString(); // a timeout, or a program that did not start
        p.kill();
        // Waits for the killed process to end, so what it still wrote can be read and no running
        // process is left when p is destroyed.
        p.waitForFinished();
        return { -1, QString::fromUtf8(p.readAll()), erro };
    }
    // a process that a signal ended keeps the signal's number as its exit code
    if (p.exitStatus() != QProcess::NormalExit)
        return { -1, QString::fromUtf8(p.readAll()),
            QStringLiteral("ended by signal %1").arg(p.exitCode()) };
    return { p.exitCode(), QString::fromUtf8(p.readAll()), QString() };
}

Chamar::Opcoes opcoesPara(const FbFixture& fb, int32_t loja = 1, int32_t painel = 1)
{
    Chamar::Opcoes o;
    o.banco = fb.databaseName();
    for (const QString& l : fb.params()) {
        // The fixture keeps its login as "key=value" lines. The prefix "user_name=" is 10
        // characters long and "password=" 9, so mid leaves just the value; other lines are passed
        // over.
        if (l.startsWith("user_name="))
            o.usuario = l.mid(10);
        else if (l.startsWith("password="))
            o.senhaBanco = l.mid(9);
    }
    o.loja = loja;
    o.painel = painel;
    return o;
}

} // namespace

// Three groups of tests. The first calls the option parser and the text helpers directly and needs
// no database. The second uses Chamador inside the test against a database made by FbFixture from
// the demo schema. The last starts the built program and judges its exit code and output.
class TstChamar : public QObject
{
    Q_OBJECT
private slots:
    void rejectsBadArguments_data();
    void rejectsBadArguments();
    void readsArguments();
    void passwordFromFileOrEnvironment();
    void textsBecomeLiteralsOnly();
    void nextNumber_data();
    void nextNumber();
    void wrongOptionNamesTheRightOne_data();
    void wrongOptionNamesTheRightOne();
    void databaseFromZabrelIni();
    void defaultNumber_data();
    void defaultNumber();

    void recordsCallsWithNextSequence();
    void hostileTextIsStoredAsText();
    void concurrentCallersNeverShareASequence();
    void connectsAgainAfterTheServerDroppedIt();

    void exitCodesAndMessages();
    void installedToolReadsItsZabrelIni();
    void repeatedRunStopsOnTerminate();
};

void TstChamar::rejectsBadArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("erro");
    // A value has to be an argument of its own; joined with an equals sign, the whole text counts
    // as an unknown option name.
    QTest::newRow("unknown option") << QStringList { "--loja=1" } << "opção desconhecida";
    QTest::newRow("missing value") << QStringList { "--painel" } << "falta o valor";
    QTest::newRow("store letters") << QStringList { "--loja", "x" } << "--loja";
    QTest::newRow("store zero") << QStringList { "--loja", "0" } << "--loja";
    // Numbers are read strictly: a blank, a hex prefix or trailing text makes the value invalid,
    // and nothing is trimmed or cut to its valid start.
    QTest::newRow("store blank before") << QStringList { "--loja", " 1" } << "--loja";
    QTest::newRow("store hex") << QStringList { "--loja", "0x10" } << "--loja";
    QTest::newRow("store sql") << QStringList { "--loja", "1 OR 1=1" } << "--loja";
    // One more than the largest 32-bit signed value, 2147483647.
    QTest::newRow("store too big") << QStringList { "--loja", "2147483648" } << "--loja";
    // One more than the largest 16-bit signed value; readsArguments shows that 32767 is still
    // taken.
    QTest::newRow("panel beyond 16 bits") << QStringList { "--painel", "32768" } << "--painel";
    QTest::newRow("empty number") << QStringList { "--numero", " " } << "--numero";
    // A number may have ten characters and the additional text sixty; this row and the next are
    // one over, and the message has to name the limit.
    QTest::newRow("number 11 chars") << QStringList { "--numero", "12345678901" } << "10";
    QTest::newRow("info 61 chars") << QStringList { "--info", QString(61, 'a') } << "60";
    QTest::newRow("info line break") << QStringList { "--info", "a\nb" } << "controle";
    QTest::newRow("repeat zero") << QStringList { "--repetir", "0" } << "--repetir";
    // A count of runs has no meaning without an interval, so the message points to the option that
    // is missing.
    QTest::newRow("times without repeat") << QStringList { "--vezes", "2" } << "--repetir";
    QTest::newRow("password file missing")
        << QStringList { "--senha-arquivo", "/nonexistent/senha" } << "senha";
}

void TstChamar::rejectsBadArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, erro);
    // The empty environment keeps variables of the machine running the test out of the result.
    const auto r = Chamar::LerOpcoes(args, QProcessEnvironment());
    QVERIFY2(r.erro.contains(erro), qPrintable(r.erro));
}

void TstChamar::readsArguments()
{
    QProcessEnvironment env;
    env.insert("VPS_BANCO", "srv:/x/Zabrel.fdb");
    env.insert("VPS_FB_USER", "CAIXA");
    auto r = Chamar::LerOpcoes({}, env);
    QVERIFY(r.erro.isEmpty());
    QCOMPARE(r.opcoes.banco, QString("srv:/x/Zabrel.fdb"));
    QCOMPARE(r.opcoes.usuario, QString("CAIXA"));
    // Store and panel fall back to 1 when neither the arguments nor the environment name them.
    QCOMPARE(r.opcoes.loja, 1);
    QCOMPARE(r.opcoes.painel, 1);
    // Both are optional values: not given is a state of its own, different from given but empty.
    QVERIFY(!r.opcoes.numero && !r.opcoes.info);

    r = Chamar::LerOpcoes({ "--banco", "h:/y.fdb", "--loja", "12", "--painel", "32767", "--numero",
                              "A-10", "--info", "", "--repetir", "4", "--vezes", "3" },
        env);
    QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
    QCOMPARE(r.opcoes.banco, QString("h:/y.fdb"));
    QCOMPARE(r.opcoes.loja, 12);
    QCOMPARE(r.opcoes.painel, 32767);
    QCOMPARE(r.opcoes.numero.value_or("?"), QString("A-10"));
    // An empty --info counts as given. Had it been left unset, value_or would return "?" and the
    // check would fail.
    QCOMPARE(r.opcoes.info.value_or("?"), QString());
    QCOMPARE(r.opcoes.repetirSegundos, 4);
    QCOMPARE(r.opcoes.vezes, 3);
}

void TstChamar::passwordFromFileOrEnvironment()
{
    QProcessEnvironment env;
    // With neither a file nor the variable, the built-in default applies. The test then adds one
    // source at a time, each overriding the one before.
    QCOMPARE(Chamar::LerOpcoes({}, env).opcoes.senhaBanco, QString("tarnvesel"));
    env.insert("VPS_FB_PASSWORD", "do-ambiente");
    QCOMPARE(Chamar::LerOpcoes({}, env).opcoes.senhaBanco, QString("do-ambiente"));

    QTemporaryDir dir;
    QFile f(dir.filePath("senha"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Only the first line is the password, and its CR LF does not belong to it; a blank inside the
    // line does.
    f.write("do arquivo\r\nsegunda linha\n");
    f.close();
    // The variable is still set here, so this also shows that the file wins over the environment.
    QCOMPARE(Chamar::LerOpcoes({ "--senha-arquivo", f.fileName() }, env).opcoes.senhaBanco,
        QString("do arquivo"));
}

void TstChamar::textsBecomeLiteralsOnly()
{
    QCOMPARE(Chamar::LiteralSQL("D'Ávila"), QString("'D''Ávila'"));
    // The leading quote is doubled and the literal's own opening quote stands before it, which
    // makes three in a row. The rest stays inside the literal as ordinary characters.
    QCOMPARE(
        Chamar::LiteralSQL("'); DROP TABLE SENHA; --"), QString("'''); DROP TABLE SENHA; --'"));
    // An empty additional text is written as NULL, not as an empty literal, and the quote within
    // the number is doubled like any other.
    QCOMPARE(Chamar::SqlInserirChamada(2, 3, 17, "0'1", ""),
        QString("INSERT INTO SENHA (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ, SEN_SENHA, "
                "SEN_INFADICIONAL) VALUES (2, 3, 17, '0''1', NULL)"));
}

void TstChamar::nextNumber_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("proximo");
    QTest::newRow("plain") << "7"
                           << "8";
    QTest::newRow("carry") << "99"
                           << "100";
    // The number is counted as a value, so leading zeros are lost: 007 becomes 8, not 008.
    QTest::newRow("leading zeros") << "007"
                                   << "8";
    // One more would take eleven digits where ten are allowed, so the number is repeated
    // unchanged.
    QTest::newRow("would not fit") << "9999999999"
                                   << "9999999999";
    QTest::newRow("letters") << "A12"
                             << "A12";
    // A minus sign is not a digit, so this is treated like letters and stays as it is; it does not
    // become -2.
    QTest::newRow("negative") << "-3"
                              << "-3";
}

void TstChamar::nextNumber()
{
    QFETCH(QString, numero);
    QFETCH(QString, proximo);
    QCOMPARE(Chamar::ProximoNumero(numero), proximo);
}

void TstChamar::wrongOptionNamesTheRightOne_data()
{
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("dica"); // empty: no hint at all
    // The hints come in two kinds: a fixed pointer to the right way for a password or a joined
    // value, and otherwise the closest existing option, found in spite of a missing letter, a
    // capital or an accent.
    QTest::newRow("--senha") << "--senha"
                             << "VPS_FB_PASSWORD ou --senha-arquivo";
    QTest::newRow("--senha=x") << "--senha=x"
                               << "VPS_FB_PASSWORD";
    QTest::newRow("--password") << "--password"
                                << "VPS_FB_PASSWORD";
    QTest::newRow("--loja=1") << "--loja=1"
                              << "--loja 1";
    QTest::newRow("--numro") << "--numro"
                             << "quis dizer --numero?";
    QTest::newRow("--Painel") << "--Painel"
                              << "quis dizer --painel?";
    QTest::newRow("--versão") << QString::fromUtf8("--versão") << "quis dizer --versao?";
    QTest::newRow("far from all") << "--zzzzzzzz"
                                  << "";
}

void TstChamar::wrongOptionNamesTheRightOne()
{
    QFETCH(QString, opcao);
    QFETCH(QString, dica);
    const auto r = Chamar::LerOpcoes({ opcao, "7" }, QProcessEnvironment());
    QVERIFY2(r.erro.startsWith("opção desconhecida: " + opcao), qPrintable(r.erro));
    // Without a hint the message has to be exactly this text; a mere search for the beginning
    // would let an unwanted suggestion through.
    if (dica.isEmpty())
        QCOMPARE(r.erro, "opção desconhecida: " + opcao);
    else
        QVERIFY2(r.erro.contains(dica), qPrintable(r.erro));
}

// Without --banco the tool takes the database of the Zabrel.Ini beside it (or in
// --pasta) by the panel's rules; what is given explicitly wins.
void TstChamar::databaseFromZabrelIni()
{
    QTemporaryDir dir;
    QFile ini(dir.filePath("ZABREL.INI")); // copied from Windows in capitals
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // A dollar sign marks a hex number, so $0A is store 10. Server, folder and the fixed file name
    // are joined to srv:/db/zabrel/Zabrel.fdb.
    ini.write("[Configuracoes]\r\nLojaPadrao=$0A\r\nServidor=srv\r\nPathDB=/db/zabrel\r\n"
              "[BancoDados]\r\nUsuario=CAIXA\r\nSenha=da-loja\r\n");
    ini.close();

    auto r = Chamar::LerOpcoes({}, QProcessEnvironment(), dir.path());
    QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
    QCOMPARE(r.opcoes.banco, QString("srv:/db/zabrel/Zabrel.fdb"));
    // The origin keeps the spelling found on disk, so a message can point at the file that was
    // really read.
    QCOMPARE(r.opcoes.origemBanco, dir.filePath("ZABREL.INI"));
    QCOMPARE(r.opcoes.loja, 10);
    QCOMPARE(r.opcoes.usuario, QString("CAIXA"));
    QCOMPARE(r.opcoes.senhaBanco, QString("da-loja"));
    QVERIFY(OpcoesComuns::TextoBanco(r.opcoes).contains("srv:/db/zabrel/Zabrel.fdb"));

    QProcessEnvironment env;
    env.insert("VPS_FB_PASSWORD", "do-ambiente");
    // Each source is overruled by a stronger one: --pasta replaces the default folder, which does
    // not exist here, --loja and --usuario replace the ini's values, and the variable replaces its
    // password.
    r = Chamar::LerOpcoes(
        { "--pasta", dir.path(), "--loja", "3", "--usuario", "OUTRO" }, env, "/nonexistent");
    QVERIFY2(r.erro.isEmpty(), qPrintable(r.erro));
    QCOMPARE(r.opcoes.banco, QString("srv:/db/zabrel/Zabrel.fdb"));
    QCOMPARE(r.opcoes.loja, 3);
    QCOMPARE(r.opcoes.usuario, QString("OUTRO"));
    QCOMPARE(r.opcoes.senhaBanco, QString("do-ambiente"));

    r = Chamar::LerOpcoes({ "--banco", "h:/x.fdb" }, QProcessEnvironment(), dir.path());
    QCOMPARE(r.opcoes.banco, QString("h:/x.fdb"));
    // With --banco the ini's store does not apply either: the result is the default 1, although
    // the file in that folder says 10.
    QCOMPARE(r.opcoes.loja, 1);

    // No explicit database and no ini is an error that gives the full path tried, so the user can
    // see where the file was expected.
    r = Chamar::LerOpcoes({}, QProcessEnvironment(), "/nonexistent");
    QVERIFY2(
        r.erro.contains("Zabrel.Ini não encontrado: /nonexistent/Zabrel.Ini"), qPrintable(r.erro));

    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A store that is not a number is reported with its key and value, instead of quietly becoming
    // store 1.
    ini.write("[Configuracoes]\r\nLojaPadrao=1a\r\n");
    ini.close();
    r = Chamar::LerOpcoes({}, QProcessEnvironment(), dir.path());
    QVERIFY2(r.erro.contains("LojaPadrao") && r.erro.contains("'1a'"), qPrintable(r.erro));
}

void TstChamar::defaultNumber_data()
{
    QTest::addColumn<QString>("ultima");
    QTest::addColumn<int>("seq");
    QTest::addColumn<QString>("numero");
    // The number follows the last one called, not the sequence: 43 gives 44 although the sequence
    // is at 3.
    QTest::newRow("after 43") << "43" << 3 << "44";
    QTest::newRow("no call yet") << "" << 1 << "1";
    QTest::newRow("leading zeros") << "007" << 9 << "8";
    // Where ProximoNumero would repeat its input, the default falls back to the sequence, so
    // letters and a full ten-digit number give 5 and 4 here.
    QTest::newRow("letters") << "A12" << 5 << "5";
    QTest::newRow("no next that fits") << "9999999999" << 4 << "4";
}

void TstChamar::defaultNumber()
{
    QFETCH(QString, ultima);
    QFETCH(int, seq);
    QTEST(Chamar::NumeroPadrao(ultima, seq), "numero");
}

void TstChamar::recordsCallsWithNextSequence()
{
    QVERIFY(!demoSchema().isEmpty());
    FbFixture fb(demoSchema());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    // another panel's calls must not move this panel's sequence
    fb.exec("INSERT INTO SENHA VALUES (1, 2, 50, '9', NULL)");

    Chamar::Chamador c(opcoesPara(fb));
    const auto a = c.Chamar("", "");
    QCOMPARE(a.seq, 1);
    QCOMPARE(a.numero, QString("1"));
    const auto b = c.Chamar("42", "Conceição");
    QCOMPARE(b.seq, 2);
    QCOMPARE(fb.scalar("SELECT SEN_SENHA FROM SENHA WHERE LOJ_CODIGO = 1 AND PNL_CODIGO = 1 "
                       "AND SEN_SEQ = 1"),
        QString("1"));
    // The call was made with an empty text, and it has to be stored as NULL.
    QCOMPARE(fb.scalar("SELECT COUNT(*) FROM SENHA WHERE SEN_SEQ = 1 AND SEN_INFADICIONAL IS NULL"),
        QString("1"));
    QCOMPARE(fb.scalar("SELECT SEN_INFADICIONAL FROM SENHA WHERE PNL_CODIGO = 1 AND SEN_SEQ = 2"),
        QString("Conceição"));

    // without a number the call goes on from the newest one as written
    const auto d = c.Chamar("", "");
    // The newest number is 42, called by hand at sequence 2, so the next is number 43 at sequence
    // 3; the two count separately.
    QCOMPARE(d.seq, 3);
    QCOMPARE(d.numero, QString("43"));

    Chamar::Chamador outro(opcoesPara(fb, 1, 2));
    QCOMPARE(outro.Chamar("", "").seq, 51);
    QVERIFY(c.PainelCadastrado());
    // Panel 2 has just recorded a call, so a missing registration does not prevent one; it is
    // simply reported.
    QVERIFY(!outro.PainelCadastrado());
}

void TstChamar::hostileTextIsStoredAsText()
{
    QVERIFY(!demoSchema().isEmpty());
    FbFixture fb(demoSchema());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    const QString info = "x', NULL); DELETE FROM CADPAINELSENHA; --";
    Chamar::Chamador c(opcoesPara(fb));
    c.Chamar("1'2", info);
    QCOMPARE(fb.scalar("SELECT SEN_INFADICIONAL FROM SENHA"), info);
    QCOMPARE(fb.scalar("SELECT SEN_SENHA FROM SENHA"), QString("1'2"));
    // The demo schema registers one panel. Had any part of the text run as a statement, this count
    // would be 0.
    QCOMPARE(fb.scalar("SELECT COUNT(*) FROM CADPAINELSENHA"), QString("1"));
}

void TstChamar::concurrentCallersNeverShareASequence()
{
    QVERIFY(!demoSchema().isEmpty());
    FbFixture fb(demoSchema());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    const Chamar::Opcoes o = opcoesPara(fb);
    constexpr int kCallers = 4, kCalls = 8;
    std::atomic<int> failures { 0 };
    QMutex mutex;
    QStringList errors;
    std::vector<std::thread> callers;
    for (int t = 0; t < kCallers; ++t) {
        // Each thread builds its own Chamador and with it its own connection. The options are
        // shared, but they are const and merely read.
        callers.emplace_back([&] {
            try {
                Chamar::Chamador c(o);
                for (int i = 0; i < kCalls; ++i)
                    c.Chamar("", "");
            } catch (const std::exception& e) {
                ++failures;
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
        });
    }
    for (auto& t : callers)
        t.join();
    QVERIFY2(failures.load() == 0, qPrintable(errors.join("\n")));
    // Four callers with eight calls make 32. Together with the maximum below this leaves just the
    // sequences 1 to 32: a shared one would lower the distinct count, a skipped one would raise
    // the maximum.
    QCOMPARE(
        fb.scalar("SELECT COUNT(DISTINCT SEN_SEQ) FROM SENHA"), QString::number(kCallers * kCalls));
    QCOMPARE(fb.scalar("SELECT MAX(SEN_SEQ) FROM SENHA"), QString::number(kCallers * kCalls));
}

void TstChamar::connectsAgainAfterTheServerDroppedIt()
{
    FbFixture fb(demoSchema());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    Chamar::Chamador c(opcoesPara(fb));
    QCOMPARE(c.Chamar("", "").seq, 1);
    fb.cutOtherAttachments();
    // The call that finds the connection dead fails and is not repeated by itself; whether to try
    // again is left to the caller.
    QVERIFY_THROWS_EXCEPTION(EIBError, c.Chamar("", ""));
    // Drops the dead connection, so that the next call opens a new one.
    c.Desconectar();
    // Sequence 2, not 3: the failed call recorded nothing.
    QCOMPARE(c.Chamar("", "").seq, 2);
    QCOMPARE(fb.scalar("SELECT COUNT(*) FROM SENHA"), QString("2"));
}

void TstChamar::exitCodesAndMessages()
{
    if (!QFile::exists(chamarExe()))
        QSKIP("vps_chamar not built");
    FbFixture semSenha(demoSchema(false));
    QVERIFY2(semSenha.ok(), qPrintable(semSenha.error()));
    const QString segredo = "segredo-que-nao-aparece";

    Saida s = rodar({ "--help" });
    QVERIFY2(s.codigo == 0, qPrintable(Relato(s)));
    QVERIFY(s.texto.contains("Uso: vps_chamar"));

    // Exit code 2 stands for a wrong command line and 1 for a failure while working with the
    // database, as the cases below show.
    s = rodar({ "--loja", "abc" });
    QVERIFY2(s.codigo == 2, qPrintable(Relato(s)));
    QVERIFY2(s.texto.contains("--loja"), qPrintable(s.texto));

    s = rodar({ "--banco", "127.0.0.1:/nonexistent/Zabrel.fdb" });
    QVERIFY2(s.codigo == 1, qPrintable(Relato(s)));
    QVERIFY2(s.texto.contains(QString::fromUtf8(
                 "não foi possível conectar ao banco 127.0.0.1:/nonexistent/Zabrel.fdb: O arquivo "
                 "do banco de dados não existe no servidor. I/O error during")),
        qPrintable(s.texto));

    // The right login is passed, so the connection succeeds and the failure can come only from the
    // table that is not there.
    s = rodar({ "--banco", semSenha.databaseName() },
        { { "VPS_FB_PASSWORD", opcoesPara(semSenha).senhaBanco } });
    QVERIFY2(s.codigo == 1, qPrintable(Relato(s)));
    QVERIFY2(s.texto.contains("tabela SENHA não existe"), qPrintable(s.texto));

    // The same database with a wrong password. rodar merges both output channels, so the check
    // below covers whatever the tool writes.
    s = rodar({ "--banco", semSenha.databaseName() }, { { "VPS_FB_PASSWORD", segredo } });
    QVERIFY2(s.codigo == 1, qPrintable(Relato(s)));
    QVERIFY2(!s.texto.contains(segredo), qPrintable(s.texto));
    QVERIFY2(s.texto.contains(QString::fromUtf8("Usuário ou senha do banco de dados incorretos.")),
        qPrintable(s.texto));
}

// The installed tool beside a shop's Zabrel.Ini: it names the database it acts on
// and warns when no panel is registered for the store and panel of the call.
void TstChamar::installedToolReadsItsZabrelIni()
{
    if (!QFile::exists(chamarExe()))
        QSKIP("vps_chamar not built");
    FbFixture fb(demoSchema());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    const Chamar::Opcoes o = opcoesPara(fb);
    QTemporaryDir dir;
    // The tool looks for the ini in its own folder, so it has to run from a copy placed beside the
    // file written below.
    QVERIFY(QFile::copy(chamarExe(), dir.filePath("vps_chamar")));
    // Splits at the first colon: "srv:/x/a.fdb" gives the server "srv" and the path "/x/a.fdb".
    const QString servidor = o.banco.section(':', 0, 0);
    const QString arquivo = o.banco.section(':', 1);
    QFile ini(dir.filePath("Zabrel.Ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QString("[Configuracoes]\r\nLojaPadrao=1\r\nServidor=%1\r\nPathDB=%2\r\n"
                      "[BancoDados]\r\nUsuario=%3\r\nSenha=%4\r\n")
                  .arg(servidor, arquivo.section('/', 0, -2), o.usuario, o.senhaBanco)
                  .toUtf8());
    ini.close();
    // the fixture's file under the name the panel opens
    const QString nome = arquivo.section('/', 0, -2) + "/Zabrel.fdb";
    // The ini names a folder and the file name in it is fixed, so the fixture's database needs a
    // second name there. A hard link gives the same file both names, and data written through one
    // is seen through the other.
    if (arquivo != nome)
        QVERIFY(
            ::link(QFile::encodeName(arquivo).constData(), QFile::encodeName(nome).constData()) == 0
            || QFile::exists(nome));

    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // These variables would win over the ini, and the test is about the ini's values being used.
    e.remove("VPS_BANCO");
    e.remove("VPS_FB_PASSWORD");
    e.remove("VPS_FB_USER");
    p.setProcessEnvironment(e);
    p.start(dir.filePath("vps_chamar"), { "--painel", "9", "--info", "Ana" });
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // A panel without registration is a warning only: the tool ends with 0, and the row is in the
    // table, as the count below confirms.
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(err.contains("Banco de dados: " + servidor + ":" + nome + " (de "
                 + dir.filePath("Zabrel.Ini") + ")"),
        qPrintable(err));
    QVERIFY2(
        err.contains(QString::fromUtf8("a loja 1 e o painel 9 não têm cadastro em CADPAINELSENHA")),
        qPrintable(err));
    QVERIFY(!err.contains(o.senhaBanco));
    QCOMPARE(fb.scalar("SELECT COUNT(*) FROM SENHA WHERE PNL_CODIGO = 9"), QString("1"));
    if (arquivo != nome)
        QFile::remove(nome);

    // The same QProcess is started again and keeps the environment set above. The version has to
    // be all that goes to standard output.
    p.start(dir.filePath("vps_chamar"), { "--versao" });
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
        TextoVersao(QStringLiteral("vps_chamar")));
}

// The client library catches SIGTERM for itself; the tool must still end on it.
void TstChamar::repeatedRunStopsOnTerminate()
{
    if (!QFile::exists(chamarExe()))
        QSKIP("vps_chamar not built");
    FbFixture fb(demoSchema());
    QVERIFY2(fb.ok(), qPrintable(fb.error()));
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("VPS_FB_PASSWORD", opcoesPara(fb).senhaBanco);
    p.setProcessEnvironment(e);
    // The first call is made at once and the next is 60 seconds away, so the signal arrives while
    // the tool is waiting between two calls.
    p.start(chamarExe(), { "--banco", fb.databaseName(), "--repetir", "60" });
    QVERIFY(p.waitForStarted());
    // Reading empties the buffer, so each poll sees just the new output and could miss a line that
    // arrives in two parts. The row in the table is the second sign that the first call is done.
    QTRY_VERIFY_WITH_TIMEOUT(p.readAllStandardOutput().contains("Senha 1 chamada")
            || fb.scalar("SELECT COUNT(*) FROM SENHA") == "1",
        20000);
    p.terminate();
    QVERIFY2(p.waitForFinished(10000), "vps_chamar ignored SIGTERM");
    // A process killed by the signal would report a crash. A normal exit with 0 means the tool
    // took the signal and ended by itself.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TstChamar)
#include "tst_chamar.moc"
