// The status endpoint in this process, over real sockets: what it answers, what it
// refuses and how, while a panel with a stand-in poll source keeps showing new calls
// on the GUI thread.
#include "app/ObservadorServico.h"
#include "common/Contexto.h"
#include "common/ExposicaoSaude.h"
#include "common/Registro.h"
#include "common/Saude.h"
#include "panel/Painel.h"
#include "saude/CapturaTela.h"
#include "saude/ClienteHttp.h"
#include "saude/EnderecoStatus.h"
#include "saude/ServidorStatus.h"
#include "support/BancadaPainel.h"
#include "support/OrigemSimulada.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <future>
#include <memory>
#include <optional>

namespace
{

// Runs `f` in a thread of its own and waits for it with the GUI thread's loop running.
template <typename F> auto EmOutraLinha(F f, int msLimite = 30000) -> decltype(f())
{
    // launch::async forces a real thread. Deferred execution would run `f` only inside get(), on
    // the GUI thread, and the wait below would never see it ready.
    auto futuro = std::async(std::launch::async, std::move(f));
    QElapsedTimer t;
    t.start();
    // qWait runs the event loop in 20 ms slices, so the panel's timer fires and captures posted to
    // the GUI thread are carried out while `f` blocks on its socket. The limit covers this loop
    // alone.
    while (futuro.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready
        && t.elapsed() < msLimite)
        QTest::qWait(20);
    // get() joins the result, waiting for `f` if it is still running, and rethrows here whatever
    // `f` threw.
    return futuro.get();
}

// Thirty characters, above the minimum of 16 that the refusal message in configuracao_data states.
// It has '+', '/' and digits but no spaces.
const QByteArray kChave = QByteArrayLiteral("k3y-de-teste+0123456789/abcdef");

// Builds a GET with a chosen Authorization value. A null `autorizacao` leaves the header out,
// while an empty but non-null one sends the header with no value; chave_data has a row for each.
QByteArray GetCom(const QByteArray& caminho, const QByteArray& autorizacao)
{
    QByteArray p = "GET " + caminho + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!autorizacao.isNull())
        p += "Authorization: " + autorizacao + "\r\n";
    return p + "\r\n";
}

// Mean difference per channel (0 to 255) of two pictures of one size, within `area`.
double Diferenca(const QImage& a, const QImage& b, const QRect& area)
{
    // Both pictures are brought to one pixel format, so that a grab and a decoded JPEG compare
    // channel by channel and alpha plays no part.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    // The area is clipped to both pictures, so pixel() is not asked for a point outside either of
    // them.
    const QRect r = area.intersected(x.rect()).intersected(y.rect());
    double soma = 0;
    for (int j = r.top(); j <= r.bottom(); ++j) {
        for (int i = r.left(); i <= r.right(); ++i) {
            const QRgb p = x.pixel(i, j);
            const QRgb q = y.pixel(i, j);
            soma += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Divides by three channels per pixel. In a 10 x 10 area where red alone differs by 30
    // everywhere, the sum is 3000 and the mean 3000 / 300 = 10. An empty area yields 0, the same
    // as identical pictures, so the caller must check its area first.
    return r.isEmpty() ? 0 : soma / (3.0 * r.width() * r.height());
}

// A null body sends no Content-Length at all. A body that is given, even an empty one, is
// announced with its exact size.
QByteArray Pedido(const QByteArray& metodo, const QByteArray& caminho, const QByteArray& corpo = {})
{
    QByteArray p = metodo + ' ' + caminho + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!corpo.isNull())
        p += "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n";
    return p + "\r\n" + corpo;
}

} // namespace

// One panel and one keyless server, made in initTestCase, serve the whole run. Cases that need a
// key, a picture or another address build a ServidorStatus of their own over the same
// SaudePainel() registry. Most cases prove that the panel is alive by waiting for its number to
// change, so a case that stops the timer must start it again.
class TstServidorStatus : public QObject
{
    Q_OBJECT
    std::optional<BancadaPainel> m_bancada;
    // Declared after m_bancada, so destroyed before it. The bench polls this source, which is why
    // cleanupTestCase drops the bench explicitly instead of leaving it to the destructor.
    OrigemSimulada m_origem;
    ObservadorServico m_observador;
    // Borrowed from the bench through MontarPainel's reference; valid only until m_bancada is
    // reset.
    Painel* m_painel = nullptr;
    std::unique_ptr<ServidorStatus> m_servidor;
    // The port the system picked for m_servidor. Client lambdas copy it, so their threads do not
    // touch this object.
    quint16 m_porta = 0;

    // Calls shown by the panel so far.
    QString SenhaExibida() const { return m_painel->janela.lblSenha1()->text(); }

private slots:
    // Qt Test runs the cases in the order of declaration, between initTestCase and
    // cleanupTestCase, and takes each `_data` slot as the table of the case with the same name.
    void initTestCase();
    void cleanupTestCase();
    void enderecos_data();
    void enderecos();
    void respostas();
    void conexaoMantida();
    void pedidosRuins_data();
    void pedidosRuins();
    void quinhentasConexoes();
    void enderecoOcupado();
    void configuracao_data();
    void configuracao();
    void chave_data();
    void chave();
    void tela();
    void telaSemChaveSoLocal();
    void telaParada();
};

void TstServidorStatus::initTestCase()
{
    // Filled once for the run, not per case, because the panel has to keep polling from one case
    // to the next.
    m_bancada.emplace();
    m_bancada->observador.alem = &m_observador;
    // The cases recognise a living panel by SenhaExibida() changing, so the source has to offer a
    // new call at each poll.
    m_origem.ChamadaNovaACadaPedido();
    CadastroPainel& cadastro = m_bancada->cadastro;
    cadastro.iLojaPadrao = 1;
    cadastro.iPNL_CODIGO = 1;
    cadastro.recursos.bSemOperador = true;
    m_painel = &m_bancada->MontarPainel(m_origem);
    m_bancada->timer()->setInterval(50); // many polls while each case runs
    m_painel->janela.show();
    m_bancada->timer()->start();

    SaudePainel().DefinirIdentidade({ QStringLiteral("1.0"), 1, 1, 1, QStringLiteral("localhost"),
        QStringLiteral("/tmp/Zabrel.fdb") });
    // Made without options: no key and no screen capture. The plain Get requests of the cases that
    // use m_porta therefore need no Authorization header.
    m_servidor = std::make_unique<ServidorStatus>(SaudePainel());
    QString erro;
    // Port 0 lets the system choose a free one, so runs side by side do not collide. Porta() then
    // tells which it was.
    QVERIFY2(
        m_servidor->Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }, &erro), qPrintable(erro));
    m_porta = m_servidor->Porta();
    QVERIFY(m_porta != 0);
    // Later cases compare against the number on show, so none starts before a first one is there.
    QTRY_VERIFY(!SenhaExibida().isEmpty());
}

void TstServidorStatus::cleanupTestCase()
{
    // The endpoint goes first, while the panel it reports on still exists. The borrowed pointer is
    // cleared before the bench that it points into.
    m_servidor.reset();
    m_painel = nullptr;
    m_bancada.reset();
}

void TstServidorStatus::enderecos_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("lido"); // empty: refused
    QTest::newRow("porta só") << "9464"
                              << "127.0.0.1:9464";
    QTest::newRow("porta com brancos") << " 9464 "
                                       << "127.0.0.1:9464";
    QTest::newRow("IPv4") << "192.168.0.10:9100"
                          << "192.168.0.10:9100";
    QTest::newRow("todas as interfaces") << "0.0.0.0:9464"
                                         << "0.0.0.0:9464";
    QTest::newRow("localhost") << "LocalHost:9464"
                               << "127.0.0.1:9464";
    QTest::newRow("IPv6") << "[::1]:9464"
                          << "[::1]:9464";
    // Without brackets the colon before the port cannot be told from those of the address, so this
    // is refused, not guessed at.
    QTest::newRow("IPv6 sem colchetes") << "::1:9464"
                                        << "";
    QTest::newRow("colchetes em IPv4") << "[127.0.0.1]:9464"
                                       << "";
    // Refused in the configuration, although Iniciar accepts port 0 from the tests and lets the
    // system choose.
    QTest::newRow("porta 0") << "0"
                             << "";
    // One past the largest 16-bit port, 65535. Cut to 16 bits it would turn into 0.
    QTest::newRow("porta grande") << "127.0.0.1:65536"
                                  << "";
    QTest::newRow("porta com sinal") << "+9464"
                                     << "";
    QTest::newRow("sem porta") << "127.0.0.1"
                               << "";
    QTest::newRow("porta vazia") << "127.0.0.1:"
                                 << "";
    // Of names, localhost is the one accepted in this table; others are refused, so reading the
    // setting needs no name lookup.
    QTest::newRow("nome") << "painel.loja:9464"
                          << "";
    QTest::newRow("IPv4 abreviado") << "127.1:9464"
                                    << "";
    QTest::newRow("texto") << "sim"
                           << "";
}

void TstServidorStatus::enderecos()
{
    QFETCH(QString, valor);
    QFETCH(QString, lido);
    const auto e = LerEnderecoStatus(valor);
    // A refusal becomes a null QString, which compares equal to the table's empty text.
    QCOMPARE(e ? TextoEndereco(*e) : QString(), lido);
}

void TstServidorStatus::respostas()
{
    // Both paths, from the same registry the panel writes (once it has shown a new call).
    QTRY_VERIFY(SaudePainel().Foto().chamadasExibidas > 0);
    // Taken before the requests and compared at the end, to show that the panel moved on while
    // they were served.
    const QString antes = SenhaExibida();
    const RespostaHttp m = EmOutraLinha(
        [p = m_porta] { return ClienteHttp::Trocar(p, ClienteHttp::Get("/metrics")); });
    QCOMPARE(m.status, 200);
    QVERIFY2(
        m.cabecalhos.contains("Content-Type: text/plain; version=0.0.4"), m.cabecalhos.constData());
    QVERIFY(m.corpo.contains("# TYPE vornpainel_chamadas_exibidas_total counter"));
    // The trailing 1 is the sample's value, so this checks the panel's current state and not just
    // that the label exists.
    QVERIFY(m.corpo.contains("vornpainel_estado{estado=\"exibindo\"} 1"));
    // The panel's window, shown, is exposed on the platform's output.
    QVERIFY(m.corpo.contains("vornpainel_janela_exposta 1"));
    QVERIFY(m.corpo.contains("vornpainel_janela_sem_exposicao_seconds 0"));
    QVERIFY(m.corpo.contains("vornpainel_memoria_residente_bytes "));

    // The query string must not take part in choosing the path: /saude?x=1 answers as /saude does.
    const RespostaHttp j = EmOutraLinha(
        [p = m_porta] { return ClienteHttp::Trocar(p, ClienteHttp::Get("/saude?x=1")); });
    QCOMPARE(j.status, 200);
    QVERIFY(j.cabecalhos.contains("Content-Type: application/json"));
    const QJsonObject o = QJsonDocument::fromJson(j.corpo).object();
    QCOMPARE(o.value(QLatin1String("estado")).toString(), QStringLiteral("exibindo"));
    QCOMPARE(o.value(QLatin1String("tela")).toObject().value(QLatin1String("exposta")),
        QJsonValue(true));
    QVERIFY(o.value(QLatin1String("chamadas_exibidas")).toInt() > 0);
    // Read as a double because toInt() falls back to 0 for values beyond int. The bound also
    // catches a wrong unit: 50 MB reported in kilobytes would be about 50000, well under 1e6.
    QVERIFY(o.value(QLatin1String("memoria_residente_bytes")).toDouble() > 1e6);
    QTRY_VERIFY_WITH_TIMEOUT(SenhaExibida() != antes, 5000);
}

void TstServidorStatus::conexaoMantida()
{
    // Two requests on one connection, as Prometheus sends its scrapes.
    const auto duas = EmOutraLinha([p = m_porta] {
        // Created inside the lambda because a socket has to be used in the thread that it belongs
        // to.
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), p);
        s.waitForConnected(5000);
        // One clock for both exchanges, so the 10 s limit below covers the two together and not
        // each.
        QElapsedTimer t;
        t.start();
        QList<RespostaHttp> r;
        for (int k = 0; k < 2; ++k) {
            // The second request is written after the first answer was read up to its
            // Content-Length, so no byte of the second answer can end up in the first one's
            // buffer.
            s.write(ClienteHttp::Get("/metrics"));
            RespostaHttp x;
            ClienteHttp::LerResposta(s, x, t, 10000);
            r.append(x);
        }
        return r;
    });
    QCOMPARE(duas[0].status, 200);
    // Had the server closed after the first answer, LerResposta would have left this status at 0.
    QCOMPARE(duas[1].status, 200);
    QVERIFY(duas[1].corpo.contains("vornpainel_build_info"));
}

// Two kinds of refusal: a well-formed request for the wrong method or path gets a status, while
// one that is malformed, oversized or unfinished is closed with nothing sent back.
void TstServidorStatus::pedidosRuins_data()
{
    QTest::addColumn<QByteArray>("pedido");
    QTest::addColumn<int>("gotejarMs");
    QTest::addColumn<int>("status"); // 0: closed without an answer
    QTest::addColumn<QByteArray>("cabecalho");
    QTest::addColumn<bool>("semEsperarPrazo"); // refused before the request deadline

    const QByteArray mega(1024 * 1024, 'a');
    QTest::newRow("POST") << Pedido("POST", "/metrics", "a=1") << 0 << 405
                          << QByteArray("Allow: GET") << true;
    QTest::newRow("PUT") << Pedido("PUT", "/saude", "{}") << 0 << 405 << QByteArray("Allow: GET")
                         << true;
    QTest::newRow("DELETE") << Pedido("DELETE", "/metrics") << 0 << 405 << QByteArray("Allow: GET")
                            << true;
    // HEAD is refused like the writing methods; GET is the one method offered in Allow.
    QTest::newRow("HEAD") << Pedido("HEAD", "/metrics") << 0 << 405 << QByteArray("Allow: GET")
                          << true;
    QTest::newRow("caminho desconhecido")
        << ClienteHttp::Get("/") << 0 << 404 << QByteArray() << true;
    QTest::newRow("caminho abaixo")
        << ClienteHttp::Get("/metrics/x") << 0 << 404 << QByteArray() << true;
    QTest::newRow("caminho que sobe")
        << ClienteHttp::Get("/../../etc/passwd") << 0 << 404 << QByteArray() << true;
    QTest::newRow("malformado") << QByteArray("BLAH\r\n\r\n") << 0 << 0 << QByteArray() << true;
    QTest::newRow("versão estranha")
        << QByteArray("GET /metrics HTTP/9\r\n\r\n") << 0 << 0 << QByteArray() << true;
    QTest::newRow("cabeçalho de 1 MB")
        << QByteArray("GET /metrics HTTP/1.1\r\nHost: x\r\nX-Grande: " + mega + "\r\n\r\n") << 0
        << 0 << QByteArray() << true;
    QTest::newRow("endereço de 1 MB")
        << ClienteHttp::Get("/" + mega) << 0 << 0 << QByteArray() << true;
    // The POST row above, with three bytes of body, gets 405. With 1 MB announced the connection
    // is closed unanswered instead.
    QTest::newRow("corpo de 1 MB")
        << Pedido("POST", "/metrics", mega) << 0 << 0 << QByteArray() << true;
    // There is no blank line to end the head, and another header line follows about every 300 ms.
    // This shows that a trickle of bytes does not keep the connection open past the deadline.
    QTest::newRow("pedido sem fim")
        << QByteArray("GET /metrics HTTP/1.1\r\nHost: x\r\n") << 300 << 0 << QByteArray() << false;
    // Trocar writes nothing for an empty request and goes straight to reading, so the server sees
    // a connection that never speaks.
    QTest::newRow("conexão calada") << QByteArray() << 0 << 0 << QByteArray() << false;
}

void TstServidorStatus::pedidosRuins()
{
    QFETCH(QByteArray, pedido);
    QFETCH(int, gotejarMs);
    QFETCH(int, status);
    QFETCH(QByteArray, cabecalho);
    QFETCH(bool, semEsperarPrazo);

    const QString antes = SenhaExibida();
    // The client waits three times the server's deadline. If it gave up first, fechadaPeloServidor
    // would stay false and a slow close would look like none.
    const RespostaHttp r = EmOutraLinha([p = m_porta, pedido, gotejarMs] {
        return ClienteHttp::Trocar(p, pedido, 3 * kPrazoPedidoMs, gotejarMs);
    });
    QCOMPARE(r.status, status);
    if (!cabecalho.isEmpty())
        QVERIFY2(r.cabecalhos.contains(cabecalho), r.cabecalhos.constData());
    if (status == 0) {
        // Nothing sent back, and the connection is not kept.
        QVERIFY(r.corpo.isEmpty());
        // Status 0 alone could also mean that the client timed out; this flag tells the two apart.
        // The elapsed time is printed on failure.
        QVERIFY2(r.fechadaPeloServidor, qPrintable(QString::number(r.ms)));
        if (semEsperarPrazo)
            QVERIFY2(r.ms < kPrazoPedidoMs, qPrintable(QString::number(r.ms)));
    }
    // The panel went on polling and showing, and the endpoint still answers.
    QTRY_VERIFY_WITH_TIMEOUT(SenhaExibida() != antes, 5000);
    // A new connection, so this checks that the endpoint still accepts, whatever became of the one
    // above.
    QCOMPARE(EmOutraLinha([p = m_porta] {
        return ClienteHttp::Trocar(p, ClienteHttp::Get("/metrics"));
    }).status,
        200);
}

void TstServidorStatus::quinhentasConexoes()
{
    // The last three counts add up to 500, since each socket lands in exactly one of them. A
    // socket that never connected is counted in `fechadas`, so that count may exceed what
    // `conectadas` leaves over.
    struct Contagem {
        int conectadas = 0;
        int respondidas = 0;
        int fechadas = 0;
        int penduradas = 0;
    };
    const QString antes = SenhaExibida();
    const Contagem c = EmOutraLinha(
        [p = m_porta] {
            Contagem c;
            std::vector<std::unique_ptr<QTcpSocket>> sockets;
            // All the connections are started before any is waited for, so that they press on the
            // endpoint together and not one after another.
            for (int k = 0; k < 500; ++k) {
                sockets.push_back(std::make_unique<QTcpSocket>());
                sockets.back()->connectToHost(QStringLiteral("127.0.0.1"), p);
            }
            for (auto& s : sockets) {
                if (!s->waitForConnected(5000))
                    continue;
                ++c.conectadas;
                s->write(ClienteHttp::Get("/metrics"));
                // This thread runs no event loop, so without flush() the request could sit in the
                // buffer until some later waitFor call on the same socket.
                s->flush();
            }
            QElapsedTimer t;
            t.start();
            for (auto& s : sockets) {
                // A closed socket that still holds bytes is read all the same: its answer may have
                // arrived before the close.
                if (s->state() != QAbstractSocket::ConnectedState && s->bytesAvailable() == 0) {
                    ++c.fechadas;
                    continue;
                }
                RespostaHttp r;
                // The clock `t` is shared, so the limit is for the whole round. Once it has
                // passed, LerResposta returns at once with status 0 and the remaining open sockets
                // count as hanging.
                ClienteHttp::LerResposta(*s, r, t, 3 * kPrazoPedidoMs);
                // LerResposta returns on a complete answer without marking the connection closed,
                // so a full answer other than 200 falls into `penduradas` and fails the case.
                if (r.status == 200)
                    ++c.respondidas;
                else if (r.fechadaPeloServidor)
                    ++c.fechadas;
                else
                    ++c.penduradas;
            }
            return c;
        },
        60000);
    // Every connection got its answer or was closed; none was left hanging.
    QVERIFY2(c.conectadas > 0 && c.respondidas > 0, qPrintable(QString::number(c.respondidas)));
    // Closing some connections under this load is accepted, which is why only the hanging ones are
    // held to an exact number.
    QCOMPARE(c.penduradas, 0);
    QTRY_VERIFY_WITH_TIMEOUT(SenhaExibida() != antes, 5000);
    QCOMPARE(EmOutraLinha([p = m_porta] {
        return ClienteHttp::Trocar(p, ClienteHttp::Get("/saude"));
    }).status,
        200);
}

void TstServidorStatus::enderecoOcupado()
{
    // Holds a port for the whole case, so the server below is asked for one that is surely taken.
    QTcpServer ocupante;
    QVERIFY(ocupante.listen(QHostAddress::LocalHost, 0));
    ServidorStatus s(SaudePainel());
    QString erro;
    QVERIFY(!s.Iniciar({ QHostAddress(QHostAddress::LocalHost), ocupante.serverPort() }, &erro));
    QVERIFY(!erro.isEmpty());
    // A failed start leaves no port behind, so 0 can be read as not listening.
    QCOMPARE(s.Porta(), quint16(0));
}

// OCUPADO and LIVRE are markers that configuracao() replaces with a real port number. The expected
// lines are fragments, each searched for within the log line at the same position.
void TstServidorStatus::configuracao_data()
{
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<bool>("bTela");
    QTest::addColumn<bool>("ouve");
    QTest::addColumn<QStringList>("linhasEsperadas"); // the log's lines, in order

    const QString chave = QString::fromLatin1(kChave);
    QTest::newRow("ausente") << ""
                             << "" << false << false << QStringList();
    // Without an address the other two settings have no effect: nothing listens and nothing is
    // logged.
    QTest::newRow("ausente com chave e tela") << "" << chave << true << false << QStringList();
    QTest::newRow("inválido") << "nove mil"
                              << "" << false << false
                              << QStringList { "Status: endereço inválido em [Recursos] Status "
                                               "(\"nove mil\"); o painel segue sem o endereço de "
                                               "status" };
    QTest::newRow("ocupado") << "OCUPADO"
                             << "" << false << false
                             << QStringList { "Status: não foi possível ouvir em 127.0.0.1:" };
    QTest::newRow("livre") << "LIVRE"
                           << "" << false << true
                           << QStringList { "Status: ouvindo em http://127.0.0.1:" };
    // Fifteen characters, one short of the minimum. A refused key stops the endpoint altogether;
    // it does not start without one.
    QTest::newRow("chave curta") << "LIVRE"
                                 << "curta-demais-15" << false << false
                                 << QStringList { "Status: chave recusada em [Recursos] "
                                                  "StatusChave (são precisos 16 caracteres ou "
                                                  "mais, sem espaços); o painel segue sem o "
                                                  "endereço de status" };
    // Long enough, so it is the spaces that get it refused.
    QTest::newRow("chave com espaço")
        << "LIVRE"
        << "dezesseis letras e um espaço" << false << false
        << QStringList { "Status: chave recusada em [Recursos] StatusChave" };
    QTest::newRow("chave e tela") << "LIVRE" << chave << true << true
                                  << QStringList {
                                         "/metrics e /saude e /tela.jpg; chave definida"
                                     };
    // Listening on all interfaces with the picture on and no key adds a second line, the warning.
    // The next row differs by having a key and expects a single line.
    QTest::newRow("tela aberta sem chave") << "0.0.0.0:LIVRE"
                                           << "" << true << true
                                           << QStringList { "Status: ouvindo em http://0.0.0.0:",
                                                  "Status: StatusTela=1 sem "
                                                  "StatusChave: a imagem da tela "
                                                  "só é servida a este PC" };
    QTest::newRow("tela aberta com chave")
        << "0.0.0.0:LIVRE" << chave << true << true << QStringList { "chave definida" };
}

void TstServidorStatus::configuracao()
{
    QFETCH(QString, valor);
    QFETCH(QString, chave);
    QFETCH(bool, bTela);
    QFETCH(bool, ouve);
    QFETCH(QStringList, linhasEsperadas);

    QTcpServer ocupante;
    // Listening on port 0 finds a free port number. OCUPADO keeps it held; LIVRE borrows the
    // number and releases it.
    QVERIFY(ocupante.listen(QHostAddress::LocalHost, 0));
    if (valor == QLatin1String("OCUPADO")) {
        valor = QString::number(ocupante.serverPort());
    } else if (valor.endsWith(QLatin1String("LIVRE"))) {
        valor.replace(QLatin1String("LIVRE"), QString::number(ocupante.serverPort()));
        ocupante.close();
    }
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("status.log"));
    // The log is opened just before the start and closed right after it, so that the file holds
    // what the start wrote and is complete when read back.
    AbrirArquivoRegistro(log);
    const std::unique_ptr<ServidorStatus> s
        = IniciarStatusConfigurado({ valor, chave, bTela }, SaudePainel(), &CapturaTelaPainel());
    FecharArquivoRegistro();
    // A null result stands for every reason not to listen: nothing set, a bad address, a taken
    // port or a refused key.
    QCOMPARE(bool(s), ouve);

    QFile f(log);
    const QStringList linhas = f.open(QIODevice::ReadOnly)
        ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        : QStringList();
    // Must come before the loop, which uses the index of `linhas` on `linhasEsperadas` as well. A
    // log that could not be opened counts as no lines and fails here when some are expected.
    QCOMPARE(linhas.size(), linhasEsperadas.size());
    for (qsizetype k = 0; k < linhas.size(); ++k) {
        // The key check below covers refused keys too, so a rejected value must not show up in its
        // own error line.
        QVERIFY2(linhas[k].contains(linhasEsperadas[k]), qPrintable(linhas[k]));
        // The key is said to be set, never written.
        if (!chave.isEmpty())
            QVERIFY2(!linhas[k].contains(chave.left(8)), qPrintable(linhas[k]));
    }
    // With no key set the header is left out, by passing null; otherwise the configured key itself
    // must open /metrics.
    if (ouve)
        QCOMPARE(EmOutraLinha([p = s->Porta(), c = chave.toUtf8()] {
            return ClienteHttp::Trocar(
                p, GetCom("/metrics", c.isEmpty() ? QByteArray() : "Bearer " + c));
        }).status,
            200);
}

void TstServidorStatus::chave_data()
{
    QTest::addColumn<QByteArray>("caminho");
    QTest::addColumn<QByteArray>("autorizacao"); // null: no header
    QTest::addColumn<int>("status");

    for (const QByteArray& caminho : { QByteArray("/metrics"), QByteArray("/tela.jpg") }) {
        // Starts a row named after the path and the case, with the path already in the first
        // column. Returning the row by reference lets each call below stream the other two
        // columns.
        auto linha = [&](const char* nome) -> QTestData& {
            return QTest::newRow(qPrintable(
                       QString::fromLatin1(caminho) + QLatin1Char(' ') + QString::fromUtf8(nome)))
                << caminho;
        };
        linha("sem cabeçalho") << QByteArray() << 401;
        linha("vazio") << QByteArray("") << 401;
        linha("só o esquema") << QByteArray("Bearer ") << 401;
        // The three rows from here are near misses: the last character changed, one missing and
        // one too many. A comparison that stopped at a common prefix would let some of them
        // through.
        linha("errada") << QByteArray("Bearer k3y-de-teste+0123456789/abcdeX") << 401;
        linha("sem o último caractere") << QByteArray("Bearer " + kChave.chopped(1)) << 401;
        linha("com um a mais") << QByteArray("Bearer " + kChave + 'f') << 401;
        linha("esquema Basic") << QByteArray("Basic " + kChave.toBase64()) << 401;
        linha("sem esquema") << kChave << 401;
        // Still answered with 401 and not closed: a header of about 6 KB is within what the server
        // reads, unlike the 1 MB one in pedidosRuins_data.
        linha("muito longa") << QByteArray("Bearer " + kChave + QByteArray(6000, 'x')) << 401;
        linha("certa") << QByteArray("Bearer " + kChave) << 200;
        // The scheme's name is matched without regard to case.
        linha("esquema em minúsculas") << QByteArray("bearer " + kChave) << 200;
    }
}

void TstServidorStatus::chave()
{
    QFETCH(QByteArray, caminho);
    QFETCH(QByteArray, autorizacao);
    QFETCH(int, status);

    CapturaTela captura;
    // The grab paints widgets, which must happen on the GUI thread. The window is passed as the
    // context, and EmOutraLinha keeps that thread's loop running so the capture can be done.
    captura.Definir(&m_painel->janela, [this] { return m_painel->janela.grab().toImage(); });
    // The server keeps a pointer to `captura`, so it is declared after it and destroyed before it.
    ServidorStatus s(SaudePainel(), { kChave, &captura });
    QVERIFY(s.Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }));
    const RespostaHttp r = EmOutraLinha([p = s.Porta(), caminho, autorizacao] {
        return ClienteHttp::Trocar(p, GetCom(caminho, autorizacao));
    });
    QCOMPARE(r.status, status);
    if (status == 401)
        QVERIFY2(r.cabecalhos.contains("WWW-Authenticate: Bearer"), r.cabecalhos.constData());
    // The key is never served back.
    QVERIFY(!r.corpo.contains(kChave.left(12)));
    // The header check matters for the 401 answers too, whose challenge must not echo what was
    // expected.
    QVERIFY(!r.cabecalhos.contains(kChave.left(12)));
    captura.Limpar(&m_painel->janela);
}

void TstServidorStatus::tela()
{
    // The panel stands still on one call, so that the picture can be compared.
    m_bancada->timer()->stop();
    // A poll begun before the timer stopped may still be on its way; its late answer would replace
    // the number set next.
    QTRY_COMPARE(m_origem.emCurso(), 0);
    m_origem.Mostrar(4321, { QStringLiteral("4321"), QStringLiteral("4320") });
    QVERIFY(m_bancada->Consultar());
    QTRY_COMPARE(SenhaExibida(), QStringLiteral("4321"));

    // Counts how often the window is really painted; the second request below must leave it at 1.
    int capturas = 0;
    CapturaTela captura;
    captura.Definir(&m_painel->janela, [this, &capturas] {
        ++capturas;
        return m_painel->janela.grab().toImage();
    });
    ServidorStatus s(SaudePainel(), { kChave, &captura });
    QVERIFY(s.Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }));
    // Returns what Trocar got for the picture with the right key. It is used twice, so the two
    // requests are identical.
    auto buscar = [p = s.Porta()] {
        return ClienteHttp::Trocar(p, GetCom("/tela.jpg", "Bearer " + kChave));
    };
    const RespostaHttp primeira = EmOutraLinha(buscar);
    QCOMPARE(primeira.status, 200);
    QVERIFY(primeira.cabecalhos.contains("Content-Type: image/jpeg"));
    QVERIFY(primeira.cabecalhos.contains(QByteArray(kCabecalhoOrigemTela) + ": janela"));
    const QImage imagem = QImage::fromData(primeira.corpo, "JPEG");
    QVERIFY(!imagem.isNull());
    QCOMPARE(imagem.width(), kLarguraMaxTela); // the window is 1366 wide
    QCOMPARE(capturas, 1);

    // Where the big number is, the picture is the window's own painting of it; a
    // different number painted there does not pass for it.
    const double f = double(imagem.width()) / m_painel->janela.width();
    // The label's place is scaled to the picture by the single factor `f`, for width and height
    // alike. With f = 0.5, a label from x = 500 to 1131 would be looked for from 250 to 565.
    const QRect senha = m_painel->janela.lblSenha1()->geometry();
    const QRect area(QPoint(int(senha.left() * f), int(senha.top() * f)),
        QPoint(int(senha.right() * f), int(senha.bottom() * f)));
    // Diferenca gives 0 for an empty area, which would pass as a perfect match; a minimum size
    // rules that out.
    QVERIFY(area.width() > 20 && area.height() > 20);
    // Paints the window as it is at the time of the call, at the received picture's size, so each
    // use reflects the number then on show.
    auto retrato = [this, &imagem] {
        return m_painel->janela.grab().toImage().scaled(
            imagem.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    // Not expected to be exactly 0: JPEG is lossy, and the server's scaling need not match the one
    // used here.
    const double mesma = Diferenca(imagem, retrato(), area);
    QVERIFY2(mesma < 1.5, qPrintable(QString::number(mesma)));

    // Asked again at once: the same picture, not painted again, with its age.
    const RespostaHttp segunda = EmOutraLinha(buscar);
    QCOMPARE(segunda.status, 200);
    // Equal bytes, together with the unchanged count, show that the stored picture was served and
    // not a new one.
    QCOMPARE(segunda.corpo, primeira.corpo);
    QVERIFY2(segunda.cabecalhos.contains("Age: "), segunda.cabecalhos.constData());
    QCOMPARE(capturas, 1);

    // The second number stays 4320, so within the big number's area the difference comes from that
    // number alone.
    m_origem.Mostrar(4399, { QStringLiteral("8888"), QStringLiteral("4320") });
    QVERIFY(m_bancada->Consultar());
    QTRY_COMPARE(SenhaExibida(), QStringLiteral("8888"));
    const double outra = Diferenca(imagem, retrato(), area);
    // Both bounds must hold: with `mesma` at 0.4 the new number has to differ by more than 4, and
    // with 0.1 the fixed bound of 2 decides.
    QVERIFY2(outra > 2 && outra > 10 * mesma,
        qPrintable(QStringLiteral("%1 / %2").arg(outra).arg(mesma)));

    captura.Limpar(&m_painel->janela);
    // Puts the source and the timer back to work; the cases that follow share this panel.
    m_origem.ChamadaNovaACadaPedido(5000);
    m_bancada->timer()->start();
}

void TstServidorStatus::telaSemChaveSoLocal()
{
    // Without a key the picture goes to this PC only, whatever the endpoint listens on.
    QHostAddress externo;
    // The loop does not stop at the first match, so with several such addresses the last one is
    // used. Any of them will do.
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            externo = a;
    }
    if (externo.isNull())
        QSKIP("no address of this machine beyond the loopback");
    CapturaTela captura;
    captura.Definir(&m_painel->janela, [this] { return m_painel->janela.grab().toImage(); });
    ServidorStatus s(SaudePainel(), { QByteArray(), &captura });
    // Listening on all IPv4 addresses, so that the same server is reachable through both the
    // loopback and the outside address.
    QVERIFY(s.Iniciar({ QHostAddress(QHostAddress::AnyIPv4), 0 }));
    auto buscar = [p = s.Porta()](const QHostAddress& destino, const QByteArray& caminho) {
        return EmOutraLinha([p, destino, caminho] {
            QTcpSocket t;
            t.connectToHost(destino, p);
            RespostaHttp r;
            // A failed connection returns status 0, which matches none of the expected codes.
            if (!t.waitForConnected(5000))
                return r;
            t.write(ClienteHttp::Get(caminho));
            QElapsedTimer relogio;
            relogio.start();
            ClienteHttp::LerResposta(t, r, relogio, 10000);
            return r;
        });
    };
    QCOMPARE(buscar(QHostAddress(QHostAddress::LocalHost), "/tela.jpg").status, 200);
    // 403 and not 401: no key is configured, so there is none that the client could send to be let
    // in.
    QCOMPARE(buscar(externo, "/tela.jpg").status, 403);
    QCOMPARE(buscar(externo, "/metrics").status, 200); // the rest as before
    captura.Limpar(&m_painel->janela);
}

void TstServidorStatus::telaParada()
{
    // A display that never paints: the request that asked gets 503 after its wait, and
    // closing the endpoint does not wait for a request still waiting.
    QThread parada; // never started: what is posted to it never runs
    auto contexto = std::make_unique<QObject>();
    // A call posted to an object is delivered by its thread's event loop. This thread has none, so
    // a capture can be asked for but does not take place.
    contexto->moveToThread(&parada);
    auto buscar = [](quint16 porta) {
        // The client's limit has to be longer than the server's wait for a picture, or the 503
        // would not be seen.
        return ClienteHttp::Trocar(porta, GetCom("/tela.jpg", "Bearer " + kChave), 10000);
    };
    {
        CapturaTela captura;
        captura.Definir(contexto.get(), [] { return QImage(8, 8, QImage::Format_RGB32); });
        ServidorStatus s(SaudePainel(), OpcoesStatus { kChave, &captura });
        QVERIFY(s.Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }));
        const RespostaHttp r = EmOutraLinha([p = s.Porta(), buscar] { return buscar(p); });
        QCOMPARE(r.status, 503);
        // The answer must come from the wait running out and not from an early refusal; the 100 ms
        // are slack for timers.
        QVERIFY2(r.ms >= kPrazoTelaMs - 100, qPrintable(QString::number(r.ms)));
        // The request has given up but the capture it asked for is still pending, so Limpar has
        // something to drop.
        QVERIFY(captura.EmAndamento());
        captura.Limpar(contexto.get());
    }

    CapturaTela captura;
    captura.Definir(contexto.get(), [] { return QImage(8, 8, QImage::Format_RGB32); });
    // Held by pointer so that it can be destroyed at a chosen moment, in the middle of a request.
    auto s = std::make_unique<ServidorStatus>(SaudePainel(), OpcoesStatus { kChave, &captura });
    QVERIFY(s->Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }));
    // Started directly, not through EmOutraLinha, which would return only after the answer. Here
    // the test must go on while the request waits.
    auto pendente = std::async(std::launch::async, [p = s->Porta(), buscar] { return buscar(p); });
    // Makes sure that the request has reached the capture; otherwise the reset below would time
    // the closing of an idle server.
    QTRY_VERIFY(captura.EmAndamento());
    QElapsedTimer t;
    t.start();
    s.reset();
    // Half the picture's wait is the dividing line: a destructor that sat out the pending request
    // would take longer than that.
    QVERIFY2(t.elapsed() < kPrazoTelaMs / 2, qPrintable(QString::number(t.elapsed())));
    // Joins the client's thread before the locals go. Its answer is not checked, since the server
    // may close without one.
    pendente.get();
    captura.Limpar(contexto.get());
    // Limpar must also end a capture that was asked for and never painted, even with its server
    // already gone.
    QVERIFY(!captura.EmAndamento());
}

QTEST_MAIN(TstServidorStatus)
#include "tst_servidorstatus.moc"
