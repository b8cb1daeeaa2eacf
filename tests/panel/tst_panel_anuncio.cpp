// What the panel says about a new call and when, and how the call stands out for its
// first seconds: decisions without a window, a player or a speech engine.
#include "panel/Anuncio.h"
#include "panel/Destaque.h"

#include <QtTest>

// Checks the panel's decisions about a new call as plain functions: a table feeds in the values,
// the function answers, and the answer is held against the expected column. The decisions cover
// whether a polled call is new, what sentence it gets, when that is spoken and how the call blinks
// meanwhile. Time and earlier readings come in as arguments, so no row waits and no test leaves
// state for the next. Qt Test pairs a slot with the one of the same name plus _data, so the two
// must be renamed together.
class TstPanelAnuncio : public QObject
{
    Q_OBJECT
private slots:
    void numeroPorExtenso_data();
    void numeroPorExtenso();
    void textoAnuncio_data();
    void textoAnuncio();
    void chamadaNova_data();
    void chamadaNova();
    void momentoDaFala_data();
    void momentoDaFala();
    void falaAposAviso_data();
    void falaAposAviso();
    void destaque_data();
    void destaque();
    void corContraste_data();
    void corContraste();
};

// The rows sit where Portuguese number words change form: irregular teens, cem against cento, mil
// without um, the plural of milhão. The ULL suffix is needed because Qt Test checks a cell's type
// against its column when the row is built.
void TstPanelAnuncio::numeroPorExtenso_data()
{
    QTest::addColumn<qulonglong>("numero");
    QTest::addColumn<QString>("texto");
    QTest::newRow("0") << 0ULL << "zero";
    QTest::newRow("7") << 7ULL << "sete";
    QTest::newRow("10") << 10ULL << "dez";
    QTest::newRow("14") << 14ULL << "quatorze";
    QTest::newRow("15") << 15ULL << "quinze";
    QTest::newRow("16") << 16ULL << "dezesseis";
    QTest::newRow("21") << 21ULL << "vinte e um";
    QTest::newRow("90") << 90ULL << "noventa";
    QTest::newRow("100") << 100ULL << "cem";
    QTest::newRow("101") << 101ULL << "cento e um";
    QTest::newRow("110") << 110ULL << "cento e dez";
    QTest::newRow("200") << 200ULL << "duzentos";
    QTest::newRow("322") << 322ULL << "trezentos e vinte e dois";
    QTest::newRow("999") << 999ULL << "novecentos e noventa e nove";
    QTest::newRow("1000") << 1000ULL << "mil";
    // After the thousands, "e" comes in when the rest is below a hundred or an exact hundred: 1001
    // leaves 1 and 1100 leaves 100, so both take it, while 1101 leaves 101 and goes straight on
    // with cento.
    QTest::newRow("1001") << 1001ULL << "mil e um";
    QTest::newRow("1100") << 1100ULL << "mil e cem";
    QTest::newRow("1101") << 1101ULL << "mil cento e um";
    QTest::newRow("1999") << 1999ULL << "mil novecentos e noventa e nove";
    QTest::newRow("2000") << 2000ULL << "dois mil";
    QTest::newRow("2300") << 2300ULL << "dois mil e trezentos";
    QTest::newRow("21021") << 21021ULL << "vinte e um mil e vinte e um";
    QTest::newRow("100000") << 100000ULL << "cem mil";
    QTest::newRow("101000") << 101000ULL << "cento e um mil";
    // One million keeps its "um", unlike one thousand, and 2000005 passes over the empty thousands
    // group.
    QTest::newRow("1000000") << 1000000ULL << "um milhão";
    QTest::newRow("2000005") << 2000005ULL << "dois milhões e cinco";
}

void TstPanelAnuncio::numeroPorExtenso()
{
    QFETCH(qulonglong, numero);
    QTEST(NumeroPorExtenso(numero), "texto");
}

// Digits without a leading zero, or a lone 0, are read as one number; anything else is spelled
// sign by sign. Without a readable number the sentence is empty, even when there is a name.
void TstPanelAnuncio::textoAnuncio_data()
{
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("inf");
    QTest::addColumn<QString>("frase");
    QTest::newRow("number and name") << "322"
                                     << "Mariana"
                                     << "Senha trezentos e vinte e dois, Mariana";
    QTest::newRow("accented name kept") << "15"
                                        << "Conceição"
                                        << "Senha quinze, Conceição";
    // PEDIDO counts as no name here; it is the text the window shows for a call that has none.
    QTest::newRow("PEDIDO: the number alone") << "21"
                                              << "PEDIDO"
                                              << "Senha vinte e um";
    QTest::newRow("no name: the number alone") << "1999"
                                               << ""
                                               << "Senha mil novecentos e noventa e nove";
    QTest::newRow("blank name") << "7"
                                << "   "
                                << "Senha sete";
    QTest::newRow("single zero is a number") << "0"
                                             << "ANA"
                                             << "Senha zero, ANA";
    QTest::newRow("leading zeros: digit by digit") << "007"
                                                   << ""
                                                   << "Senha zero zero sete";
    QTest::newRow("letters: one sign at a time") << "A12"
                                                 << "BIA"
                                                 << "Senha á um dois, BIA";
    QTest::newRow("lower-case and accented letters") << "b3ç"
                                                     << ""
                                                     << "Senha bê três cê";
    // The blanks must go before the choice between number and spelling, or 42 would be read as
    // quatro dois.
    QTest::newRow("blanks around the number") << " 42 "
                                              << ""
                                              << "Senha quarenta e dois";
    // The dash is not spoken, but it still rules out reading a whole number: 12 becomes um dois,
    // not doze.
    QTest::newRow("signs skipped") << "12-B"
                                   << ""
                                   << "Senha um dois bê";
    QTest::newRow("no number: silence") << ""
                                        << "ANA"
                                        << "";
    QTest::newRow("nothing readable: silence") << "--"
                                               << "ANA"
                                               << "";
}

void TstPanelAnuncio::textoAnuncio()
{
    QFETCH(QString, senha);
    QFETCH(QString, inf);
    QTEST(TextoAnuncio(senha, inf), "frase");
}

void TstPanelAnuncio::chamadaNova_data()
{
    // Polls in order: "-" shows no call, a number is the newest SEN_SEQ shown.
    QTest::addColumn<QStringList>("leituras");
    // Holds one expected answer per reading, so the two lists of a row must have the same length.
    QTest::addColumn<QList<bool>>("novas");
    QTest::newRow("call already there at start: not new")
        << QStringList { "5", "5", "5" } << QList<bool> { false, false, false };
    QTest::newRow("next call is new once")
        << QStringList { "5", "6", "6" } << QList<bool> { false, true, false };
    QTest::newRow("empty at start, first call is new")
        << QStringList { "-", "-", "1", "1" } << QList<bool> { false, false, true, false };
    QTest::newRow("a lower SEN_SEQ differs too")
        << QStringList { "9", "3" } << QList<bool> { false, true };
    // The state keeps 5 through the blank poll, which is why the second 5 is old and 6 is new.
    QTest::newRow("a blank poll does not make the same call new again")
        << QStringList { "5", "-", "5", "6" } << QList<bool> { false, false, false, true };
    QTest::newRow("two new calls in a row")
        << QStringList { "1", "2", "3" } << QList<bool> { false, true, true };
}

void TstPanelAnuncio::chamadaNova()
{
    QFETCH(QStringList, leituras);
    QFETCH(QList<bool>, novas);
    // One state lives through the whole row, since an answer depends on the readings before it.
    EstadoNovidade estado;
    QList<bool> obtidas;
    // For "-" toInt() gives 0, so the flag, and not the number, has to say that no call is shown.
    for (const QString& l : leituras)
        obtidas << ChamadaNova(estado, l != QLatin1String("-"), l.toInt());
    QCOMPARE(obtidas, novas);
}

// Voice off wins over the rest, then a call that is not new stays silent, and the alert settles
// the remaining choice. The enum travels as int, so the column needs nothing beyond a built-in
// type.
void TstPanelAnuncio::momentoDaFala_data()
{
    QTest::addColumn<bool>("voz");
    QTest::addColumn<bool>("nova");
    QTest::addColumn<bool>("alerta");
    QTest::addColumn<int>("quando");
    QTest::newRow("voice off") << false << true << true << int(QuandoFalar::Nunca);
    QTest::newRow("voice off, no alert") << false << true << false << int(QuandoFalar::Nunca);
    QTest::newRow("same call") << true << false << false << int(QuandoFalar::Nunca);
    QTest::newRow("new call without alert: at once")
        << true << true << false << int(QuandoFalar::Agora);
    QTest::newRow("new call with alert: after it")
        << true << true << true << int(QuandoFalar::AoFimDoAlerta);
}

void TstPanelAnuncio::momentoDaFala()
{
    QFETCH(bool, voz);
    QFETCH(bool, nova);
    QFETCH(bool, alerta);
    QTEST(int(DecidirFala(voz, nova, alerta)), "quando");
}

// Speaking takes three conditions at once: a sentence is waiting, no further play is due, and the
// playback that ended belongs to the current sequence.
void TstPanelAnuncio::falaAposAviso_data()
{
    QTest::addColumn<bool>("pendente");
    QTest::addColumn<bool>("tocarDeNovo");
    QTest::addColumn<bool>("fimProprio");
    QTest::addColumn<bool>("falar");
    QTest::newRow("last play ended: speak") << true << false << true << true;
    QTest::newRow("plays again first") << true << true << true << false;
    // A cut playback notifies too. Taking it for the end would speak over the alert that has just
    // started again.
    QTest::newRow("the cut sequence's playback") << true << false << false << false;
    QTest::newRow("nothing waits") << false << false << true << false;
}

void TstPanelAnuncio::falaAposAviso()
{
    QFETCH(bool, pendente);
    QFETCH(bool, tocarDeNovo);
    QFETCH(bool, fimProprio);
    QTEST(FalarAposAviso(pendente, tocarDeNovo, fimProprio), "falar");
}

// Inside the window a second starts inverted and then turns normal: 650 ms is inverted, 800 ms is
// normal, and 1200 ms, being 200 ms into the next second, is inverted again. The end is exclusive,
// so with 5 seconds 4999 ms still counts and 5000 ms does not.
void TstPanelAnuncio::destaque_data()
{
    QTest::addColumn<int>("segundos");
    QTest::addColumn<qint64>("ms"); // after the call arrived
    QTest::addColumn<bool>("ativo");
    QTest::addColumn<bool>("invertida");
    QTest::newRow("at the start: inverted") << 5 << 0LL << true << true;
    QTest::newRow("inside the first second") << 5 << 650LL << true << true;
    QTest::newRow("blink: normal phase") << 5 << 800LL << true << false;
    QTest::newRow("next second inverted again") << 5 << 1200LL << true << true;
    QTest::newRow("last moment") << 5 << 4999LL << true << false;
    QTest::newRow("over at the limit") << 5 << 5000LL << false << false;
    QTest::newRow("long after") << 5 << 3600000LL << false << false;
    QTest::newRow("one second window") << 1 << 999LL << true << false;
    // 59100 ms is below the limit of 60000 and 100 ms into its second, hence inverted.
    QTest::newRow("sixty seconds window") << 60 << 59100LL << true << true;
    // A negative elapsed time ends the highlight; otherwise setting the clock back would keep it
    // on for longer than configured.
    QTest::newRow("clock set back: over") << 5 << -1000LL << false << false;
}

void TstPanelAnuncio::destaque()
{
    QFETCH(int, segundos);
    QFETCH(qint64, ms);
    const QDateTime inicio(QDate(2026, 12, 17), QTime(10, 0));
    const PlanoDestaque p = DecidirDestaque(inicio, inicio.addMSecs(ms), segundos);
    QTEST(p.bAtivo, "ativo");
    QTEST(p.aparencia == Aparencia::Invertida, "invertida");
}

// The answer is black or white, depending on how light the background is. Yellow and red both have
// full red, but yellow counts as light and red as dark.
void TstPanelAnuncio::corContraste_data()
{
    QTest::addColumn<QColor>("fundo");
    QTest::addColumn<QColor>("texto");
    QTest::newRow("white") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("yellow") << QColor(Qt::yellow) << QColor(Qt::black);
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("navy") << QColor(0, 0, 128) << QColor(Qt::white);
    QTest::newRow("red") << QColor(Qt::red) << QColor(Qt::white);
}

void TstPanelAnuncio::corContraste()
{
    QFETCH(QColor, fundo);
    QTEST(CorContraste(fundo), "texto");
}

QTEST_MAIN(TstPanelAnuncio)
#include "tst_panel_anuncio.moc"
