// The black-box tests run the program many times against one X server of their own,
// while xdotool and the next run connect as the previous run leaves. That server must
// take every such connection: here several clients come and go at the same time, and
// not one may be refused ("unable to open display"), as happened when the server reset
// itself each time its last client had left.
#include "support/ServidorXTeste.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <vector>

namespace
{

constexpr int kFilas = 3;
constexpr int kClientesPorFila = 150;

// One client after another on the display; counts those the server refused.
class FilaDeClientes
{
public:
    explicit FilaDeClientes(const QString& display)
        : m_display(display)
    {
        QObject::connect(
            &m_processo, &QProcess::finished, [this](int codigo, QProcess::ExitStatus st) {
                if (codigo != 0 || st != QProcess::NormalExit) {
                    ++m_recusas;
                    m_erro = QString::fromLocal8Bit(m_processo.readAllStandardError());
                }
                if (++m_feitos < kClientesPorFila)
                    iniciar();
            });
    }
    void iniciar()
    {
        m_processo.start(QStringLiteral("xdpyinfo"), { QStringLiteral("-display"), m_display });
    }
    bool terminou() const
    {
        return m_feitos >= kClientesPorFila && m_processo.state() == QProcess::NotRunning;
    }
    int recusas() const { return m_recusas; }
    QString erro() const { return m_erro; }

private:
    QString m_display;
    QProcess m_processo;
    int m_feitos = 0;
    int m_recusas = 0;
    QString m_erro;
};

} // namespace

class TstServidorX : public QObject
{
    Q_OBJECT
private slots:
    void clientesQueVemEVaoNuncaSaoRecusados();
};

void TstServidorX::clientesQueVemEVaoNuncaSaoRecusados()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdpyinfo")).isEmpty())
        QSKIP("Xvfb and xdpyinfo are needed");
    ServidorXTeste x(QStringLiteral("640x480"));
    QVERIFY2(x.iniciar(), qPrintable(x.erro()));

    std::vector<std::unique_ptr<FilaDeClientes>> filas;
    for (int i = 0; i < kFilas; ++i) {
        filas.push_back(std::make_unique<FilaDeClientes>(x.display()));
        filas.back()->iniciar();
    }
    const auto todasTerminaram = [&] {
        for (const auto& f : filas)
            if (!f->terminou())
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(todasTerminaram(), 300000);
    for (const auto& f : filas)
        QVERIFY2(f->recusas() == 0,
            qPrintable(QStringLiteral("%1 of %2 clients refused: %3")
                           .arg(f->recusas())
                           .arg(kClientesPorFila)
                           .arg(f->erro())));
}

QTEST_GUILESS_MAIN(TstServidorX)
#include "tst_servidor_x.moc"
