// The status endpoint's limits over real sockets, without a panel: a display that is
// stuck while the picture is asked for again and again, a host that floods the
// endpoint while a scraper with the key must still be answered, and what a refusal
// does to its connection. The steady clock is the test's own.
#include "common/Contexto.h"
#include "common/Saude.h"
#include "saude/CapturaTela.h"
#include "saude/ClienteHttp.h"
#include "saude/ServidorStatus.h"

#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace
{

const QByteArray kChave = QByteArrayLiteral("chave-dos-limites-0123456789abcdef");
const QByteArray kAutorizacao = "Bearer " + kChave;

QByteArray GetCom(const QByteArray& caminho, const QByteArray& autorizacao)
{
    QByteArray p = "GET " + caminho + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!autorizacao.isEmpty())
        p += "Authorization: " + autorizacao + "\r\n";
    return p + "\r\n";
}

RespostaHttp Buscar(quint16 porta, const QByteArray& caminho)
{
    return ClienteHttp::Trocar(porta, GetCom(caminho, kAutorizacao), 20000);
}

// A connection from `origem`, one of the loopback's addresses: another host as far as
// the endpoint can tell.
std::unique_ptr<QTcpSocket> Conectar(quint16 porta, const QHostAddress& origem)
{
    auto s = std::make_unique<QTcpSocket>();
    s->bind(origem, 0);
    s->connectToHost(QHostAddress(QHostAddress::LocalHost), porta);
    s->waitForConnected(5000);
    return s;
}

QByteArray Cabecalho(const RespostaHttp& r, const QByteArray& nome)
{
    for (const QByteArray& l : r.cabecalhos.split('\n')) {
        if (l.toLower().startsWith(nome.toLower() + ':'))
            return l.mid(nome.size() + 1).trimmed();
    }
    return {};
}

// A stand-in for the GUI thread and its window, whose paint can be held (a display
// that is stuck) and counts the paints it starts.
struct JanelaSimulada {
    QThread linha;
    QObject janela;
    QSemaphore portao;
    std::atomic<bool> bTravada { false };
    std::atomic<bool> bSemImagem { false };
    std::atomic<int> pinturas { 0 };

    JanelaSimulada()
    {
        janela.moveToThread(&linha);
        linha.start();
    }
    ~JanelaSimulada()
    {
        Soltar();
        linha.quit();
        linha.wait();
    }
    void Registrar(CapturaTela& captura)
    {
        captura.Definir(&janela, [this] {
            const int n = ++pinturas;
            if (bTravada)
                portao.acquire();
            if (bSemImagem)
                return QImage();
            QImage imagem(64, 48, QImage::Format_RGB32);
            imagem.fill(QColor::fromHsv((n * 97) % 360, 255, 255));
            return imagem;
        });
    }
    void Soltar()
    {
        bTravada = false;
        portao.release(1000);
    }
    // Everything posted to the window so far has run.
    void Esvaziar()
    {
        QMetaObject::invokeMethod(
            &janela, [] {}, Qt::BlockingQueuedConnection);
    }
};

} // namespace

class TstStatusLimites : public QObject
{
    Q_OBJECT
    std::optional<ContextoInstalado> m_contexto;
    std::atomic<qint64> m_agora { 1000000 };
    Saude m_saude;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void telaTravada_data();
    void telaTravada();
    void telaContaTentativas();
    void recusaFechaConexao_data();
    void recusaFechaConexao();
    void inundacao_data();
    void inundacao();
    void vidaDaConexao();
};

void TstStatusLimites::initTestCase()
{
    m_contexto.emplace();
    (*m_contexto)->relogioEstavel = [this] { return m_agora.load(); };
}

void TstStatusLimites::cleanupTestCase()
{
    m_contexto.reset();
}

void TstStatusLimites::telaTravada_data()
{
    QTest::addColumn<bool>("bImagemAnterior");
    QTest::newRow("sem imagem anterior") << false;
    QTest::newRow("com imagem anterior") << true;
}

void TstStatusLimites::telaTravada()
{
    QFETCH(bool, bImagemAnterior);
    JanelaSimulada janela;
    CapturaTela captura;
    janela.Registrar(captura);
    ServidorStatus s(m_saude, { kChave, &captura });
    QVERIFY(s.Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }));
    const quint16 porta = s.Porta();

    RespostaHttp anterior;
    if (bImagemAnterior) {
        anterior = Buscar(porta, "/tela.jpg");
        QCOMPARE(anterior.status, 200);
        QCOMPARE(Cabecalho(anterior, "Age"), QByteArray("0"));
        QCOMPARE(janela.pinturas.load(), 1);
        m_agora += 6000; // a fresh picture is due
    }

    // The display gets stuck; clients ask for the picture at once (fewer than one
    // address may hold connections), then one after another.
    janela.bTravada = true;
    std::vector<std::future<RespostaHttp>> telas;
    for (int k = 0; k < kMaxConexoesPorEndereco - 3; ++k)
        telas.push_back(
            std::async(std::launch::async, [porta] { return Buscar(porta, "/tela.jpg"); }));
    QTRY_VERIFY(captura.EmAndamento());
    // The scrapes are answered all the same, while the paint has still not been made.
    QCOMPARE(Buscar(porta, "/metrics").status, 200);
    QCOMPARE(Buscar(porta, "/saude").status, 200);
    QVERIFY(captura.EmAndamento());

    auto conferirAntiga = [&](const RespostaHttp& r, const char* idade) {
        if (bImagemAnterior) {
            QCOMPARE(r.status, 200);
            QCOMPARE(r.corpo, anterior.corpo);
            QCOMPARE(Cabecalho(r, "Age"), QByteArray(idade));
        } else {
            QCOMPARE(r.status, 503);
        }
    };
    for (auto& f : telas)
        conferirAntiga(f.get(), "6");
    for (int k = 0; k < 10; ++k)
        conferirAntiga(Buscar(porta, "/tela.jpg"), "6");
    if (QTest::currentTestFailed())
        return;
    // Past the interval again, still stuck: answered with what there is, nothing asked.
    m_agora += 6000;
    conferirAntiga(Buscar(porta, "/tela.jpg"), "12");
    if (QTest::currentTestFailed())
        return;
    const int pinturas = bImagemAnterior ? 2 : 1;
    QCOMPARE(janela.pinturas.load(), pinturas);

    // The display comes back: the one paint asked for is made, and no other was queued.
    janela.Soltar();
    janela.Esvaziar();
    QCOMPARE(janela.pinturas.load(), pinturas);
    QVERIFY(!captura.EmAndamento());
    // A fresh picture is due again, and painted as asked.
    const RespostaHttp nova = Buscar(porta, "/tela.jpg");
    QCOMPARE(nova.status, 200);
    QVERIFY(nova.corpo != anterior.corpo);
    QCOMPARE(Cabecalho(nova, "Age"), QByteArray("0"));
    janela.Esvaziar();
    QCOMPARE(janela.pinturas.load(), pinturas + 1);
    captura.Limpar(&janela.janela);
}

void TstStatusLimites::telaContaTentativas()
{
    // A window that paints nothing: asked once per interval, not once per request.
    JanelaSimulada janela;
    janela.bSemImagem = true;
    CapturaTela captura;
    janela.Registrar(captura);
    ServidorStatus s(m_saude, { kChave, &captura });
    QVERIFY(s.Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }));
    for (int k = 0; k < 8; ++k)
        QCOMPARE(Buscar(s.Porta(), "/tela.jpg").status, 503);
    janela.Esvaziar();
    QCOMPARE(janela.pinturas.load(), 1);

    m_agora += qint64(kSegundosEntreTelas) * 1000;
    janela.bSemImagem = false;
    const RespostaHttp r = Buscar(s.Porta(), "/tela.jpg");
    QCOMPARE(r.status, 200);
    QCOMPARE(janela.pinturas.load(), 2);
    captura.Limpar(&janela.janela);
}

void TstStatusLimites::recusaFechaConexao_data()
{
    QTest::addColumn<QByteArray>("pedido");
    QTest::addColumn<int>("status");

    QTest::newRow("sem chave") << GetCom("/metrics", {}) << 401;
    QTest::newRow("chave errada") << GetCom("/metrics", "Bearer " + kChave.chopped(1)) << 401;
    QTest::newRow("caminho desconhecido") << GetCom("/nada", kAutorizacao) << 404;
    QTest::newRow("tela desligada") << GetCom("/tela.jpg", kAutorizacao) << 404;
    QTest::newRow("POST") << QByteArray(
        "POST /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + kAutorizacao
        + "\r\nContent-Length: 0\r\n\r\n")
                          << 405;
    QTest::newRow("aceito") << GetCom("/metrics", kAutorizacao) << 200;
}

void TstStatusLimites::recusaFechaConexao()
{
    QFETCH(QByteArray, pedido);
    QFETCH(int, status);
    ServidorStatus s(m_saude, { kChave, nullptr });
    QVERIFY(s.Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }));

    struct Resultado {
        RespostaHttp primeira;
        RespostaHttp segunda; // on the same connection, when it stayed open
        bool bFechada = false;
    };
    const Resultado r = std::async(std::launch::async, [p = s.Porta(), pedido] {
        Resultado r;
        QTcpSocket t;
        t.connectToHost(QHostAddress(QHostAddress::LocalHost), p);
        if (!t.waitForConnected(5000))
            return r;
        QElapsedTimer relogio;
        relogio.start();
        t.write(pedido);
        ClienteHttp::LerResposta(t, r.primeira, relogio, 10000);
        if (r.primeira.status == 200) {
            t.write(GetCom("/saude", kAutorizacao));
            ClienteHttp::LerResposta(t, r.segunda, relogio, 10000);
        } else {
            r.bFechada = t.state() != QAbstractSocket::ConnectedState
                || t.waitForDisconnected(3 * kPrazoPedidoMs);
            // Closed for the refusal, not by the deadline of an idle connection (whose
            // timer may fire a little early): long before it.
            r.bFechada = r.bFechada && relogio.elapsed() < kPrazoPedidoMs / 2;
        }
        return r;
    }).get();
    QCOMPARE(r.primeira.status, status);
    if (status == 200) {
        QCOMPARE(r.segunda.status, 200);
    } else {
        QCOMPARE(Cabecalho(r.primeira, "Connection"), QByteArray("close"));
        QVERIFY(r.bFechada);
    }
}

void TstStatusLimites::inundacao_data()
{
    QTest::addColumn<bool>("bComChave");
    QTest::newRow("sem chave") << false;
    QTest::newRow("com a chave") << true;
}

void TstStatusLimites::inundacao()
{
    // One host holds as many keep-alive connections as it can and asks on each of them
    // over and over; a scraper from another address must be answered every time.
    QFETCH(bool, bComChave);
    ServidorStatus s(m_saude, { kChave, nullptr });
    QVERIFY(s.Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }));
    const quint16 porta = s.Porta();

    struct Inundacao {
        int respostas = 0;
        int recusas = 0; // connections closed without an answer
        int fechadasAposResposta = 0;
        int maxAbertas = 0; // connections open at once that had an answer
    };
    std::atomic<bool> bFim { false };
    std::atomic<int> rodadas { 0 };
    auto inundador = std::async(std::launch::async, [&] {
        Inundacao x;
        const QHostAddress origem(QStringLiteral("127.0.0.2"));
        const QByteArray pedido = GetCom("/metrics", bComChave ? kAutorizacao : QByteArray());
        std::vector<std::unique_ptr<QTcpSocket>> conexoes(40);
        std::vector<bool> respondida(conexoes.size(), false);
        while (!bFim) {
            int abertas = 0;
            for (size_t k = 0; k < conexoes.size(); ++k) {
                auto& c = conexoes[k];
                if (c && c->state() != QAbstractSocket::ConnectedState) {
                    ++(respondida[k] ? x.fechadasAposResposta : x.recusas);
                    c.reset();
                }
                if (!c) {
                    c = Conectar(porta, origem);
                    respondida[k] = false;
                }
                if (c->state() != QAbstractSocket::ConnectedState)
                    continue;
                c->write(pedido);
                c->waitForBytesWritten(50);
                if (c->waitForReadyRead(5)) {
                    const QByteArray dados = c->readAll();
                    x.respostas += int(dados.count("HTTP/1.1 "));
                    respondida[k] = true;
                }
                abertas += respondida[k] && c->state() == QAbstractSocket::ConnectedState;
            }
            x.maxAbertas = std::max(x.maxAbertas, abertas);
            ++rodadas;
        }
        return x;
    });
    QTRY_VERIFY_WITH_TIMEOUT(rodadas >= 3, 30000);

    const int respondidas = std::async(std::launch::async, [porta] {
        int n = 0;
        for (int k = 0; k < 10; ++k) {
            const RespostaHttp r = Buscar(porta, "/metrics");
            n += r.status == 200 && r.corpo.contains("vornpainel_build_info");
        }
        return n;
    }).get();
    bFim = true;
    const Inundacao x = inundador.get();
    QCOMPARE(respondidas, 10);
    // The flood was real: it was answered. Without the key each 401 closed its
    // connection; with it, the host was refused beyond its share of the connections.
    QVERIFY2(x.respostas > 0, qPrintable(QString::number(x.respostas)));
    if (bComChave) {
        QVERIFY2(x.recusas > 0, qPrintable(QString::number(x.recusas)));
        QVERIFY2(
            x.maxAbertas <= kMaxConexoesPorEndereco, qPrintable(QString::number(x.maxAbertas)));
    } else {
        QVERIFY2(x.fechadasAposResposta > 0, qPrintable(QString::number(x.fechadasAposResposta)));
    }
}

void TstStatusLimites::vidaDaConexao()
{
    // A connection that asks often enough never reaches the request deadline; it is
    // closed all the same once it has lived its time.
    ServidorStatus s(m_saude, { kChave, nullptr });
    QVERIFY(s.Iniciar({ QHostAddress(QHostAddress::LocalHost), 0 }));
    struct Vida {
        int respostas = 0;
        bool bFechada = false;
        qint64 ms = 0;
    };
    const Vida v = std::async(std::launch::async, [p = s.Porta()] {
        Vida v;
        QElapsedTimer relogio;
        relogio.start();
        auto t = Conectar(p, QHostAddress(QHostAddress::LocalHost));
        while (t->state() == QAbstractSocket::ConnectedState
            && relogio.elapsed() < 3 * kVidaConexaoMs) {
            t->write(GetCom("/metrics", kAutorizacao));
            RespostaHttp r;
            ClienteHttp::LerResposta(*t, r, relogio, 3 * kVidaConexaoMs);
            v.respostas += r.status == 200;
            t->waitForReadyRead(200); // the pace of the next request; wakes when closed
        }
        v.bFechada = t->state() != QAbstractSocket::ConnectedState;
        v.ms = relogio.elapsed();
        return v;
    }).get();
    QVERIFY(v.bFechada);
    QVERIFY2(v.ms >= kVidaConexaoMs * 9 / 10, qPrintable(QString::number(v.ms)));
    QVERIFY2(v.respostas > 10, qPrintable(QString::number(v.respostas)));
}

QTEST_MAIN(TstStatusLimites)
#include "tst_status_limites.moc"
