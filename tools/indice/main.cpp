// vps_indice: checks (and on request creates) the index the panel's poll needs.
#include "common/Versao.h"
#include "database/EncerramentoCliente.h"
#include "tools/indice/IndiceSenha.h"

#include <QCoreApplication>
#include <QTextStream>

namespace
{

int Rodar(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    if (PedeVersao(argc, argv)) {
        out << TextoVersao(QStringLiteral("vps_indice")) << "\n";
        return Indice::kPronto;
    }
    const Indice::ResultadoOpcoes r = Indice::LerOpcoes(app.arguments().mid(1),
        QProcessEnvironment::systemEnvironment(), QCoreApplication::applicationDirPath());
    if (!r.erro.isEmpty()) {
        err << "vps_indice: " << r.erro << "\nUse --help para ver as opções.\n";
        return Indice::kErroArgumentos;
    }
    if (r.opcoes.ajuda) {
        out << Indice::TextoAjuda();
        return Indice::kPronto;
    }
    if (r.opcoes.versao) {
        out << TextoVersao(QStringLiteral("vps_indice")) << "\n";
        return Indice::kPronto;
    }
    return Indice::Executar(r.opcoes, out, err);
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
