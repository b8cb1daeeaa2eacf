// vps_chamar: records calls in table SENHA for the panel to show.
#include "common/Versao.h"
#include "database/EncerramentoCliente.h"
#include "tools/chamar/Chamada.h"
#include "tools/chamar/ChamarOpcoes.h"

#include <QCoreApplication>
#include <QTextStream>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace
{
volatile std::sig_atomic_t g_parar = 0;
void pedirParada(int)
{
    g_parar = 1;
}

int Rodar(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (PedeVersao(argc, argv)) {
        out << TextoVersao(QStringLiteral("vps_chamar")) << "\n";
        return 0;
    }
    const Chamar::ResultadoOpcoes r = Chamar::LerOpcoes(app.arguments().mid(1),
        QProcessEnvironment::systemEnvironment(), QCoreApplication::applicationDirPath());
    if (!r.erro.isEmpty()) {
        err << "vps_chamar: " << r.erro << "\nUse --help para ver as opções.\n";
        return 2;
    }
    const Chamar::Opcoes& o = r.opcoes;
    if (o.ajuda) {
        out << Chamar::TextoAjuda();
        return 0;
    }
    if (o.versao) {
        out << TextoVersao(QStringLiteral("vps_chamar")) << "\n";
        return 0;
    }
    err << "vps_chamar: " << OpcoesComuns::TextoBanco(o) << Qt::endl;

    Chamar::Chamador chamador(o);
    try {
        chamador.Conectar();
    } catch (const EIBError& e) {
        err << "vps_chamar: " << Chamar::DescreverErro(e, o.banco, true) << "\n";
        return 1;
    }
    try {
        if (!chamador.PainelCadastrado())
            err << "vps_chamar: aviso: a loja " << o.loja << " e o painel " << o.painel
                << " não têm cadastro em CADPAINELSENHA; nenhum painel mostrará estas chamadas"
                << Qt::endl;
    } catch (const EIBError& e) {
        err << "vps_chamar: aviso: não foi possível ver o cadastro do painel em CADPAINELSENHA: "
            << e.Message().simplified() << Qt::endl;
    }

    // The client library takes over SIGINT and SIGTERM when it connects; a repeated
    // run must still stop on them, so they are taken back here.
    std::signal(SIGINT, pedirParada);
    std::signal(SIGTERM, pedirParada);

    QRandomGenerator rng(static_cast<quint32>(QCoreApplication::applicationPid()));
    QString numero = o.numero.value_or(QString());
    for (int feitas = 0;;) {
        QString info = o.info.value_or(QString());
        if (!o.info && o.repetirSegundos > 0)
            info = Chamar::NomeAleatorio(rng);
        try {
            const Chamar::Chamada c = chamador.Chamar(numero, info);
            out << "Senha " << c.numero << " chamada (loja " << o.loja << ", painel " << o.painel
                << ", sequência " << c.seq << ")";
            if (!c.info.isEmpty())
                out << ": " << c.info;
            out << Qt::endl;
            if (!numero.isEmpty())
                numero = Chamar::ProximoNumero(numero);
        } catch (const EIBError& e) {
            err << "vps_chamar: " << Chamar::DescreverErro(e, o.banco, false) << Qt::endl;
            // a repeated run rides out a server restart; the very first call must work
            if (o.repetirSegundos == 0 || feitas == 0)
                return 1;
            chamador.Desconectar();
        }
        ++feitas;
        if (o.repetirSegundos == 0 || (o.vezes > 0 && feitas >= o.vezes))
            return 0;
        for (int i = 0; i < o.repetirSegundos * 10 && !g_parar; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (g_parar)
            return 0;
    }
}
} // namespace

int main(int argc, char** argv)
{
    const int codigo = Rodar(argc, argv);
    // The connection is closed by now; the client library's own threads end here, so
    // that none is left running while the process exits.
    EncerrarClienteBanco();
    return codigo;
}
