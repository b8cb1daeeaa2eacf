// vps_indice: checks (and on request creates) the index the panel's poll needs.
#include "tools/indice/IndiceSenha.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const Indice::ResultadoOpcoes r
        = Indice::LerOpcoes(app.arguments().mid(1), QProcessEnvironment::systemEnvironment());
    if (!r.erro.isEmpty()) {
        err << "vps_indice: " << r.erro << "\nUse --help para ver as opções.\n";
        return Indice::kErroArgumentos;
    }
    if (r.opcoes.ajuda) {
        out << Indice::TextoAjuda();
        return Indice::kPronto;
    }
    return Indice::Executar(r.opcoes, out, err);
}
