#pragma once
// What vps_indice does on a database: whether table SENHA has an index that serves the
// panel's poll (a descending index whose first columns are LOJ_CODIGO, PNL_CODIGO,
// SEN_SEQ), the server's plan for the poll, and the creation of the missing index.
#include "tools/indice/IndiceOpcoes.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

namespace Indice
{

// One index of SENHA as the system tables describe it.
struct IndiceTabela {
    QString nome;
    bool descendente = false;
    bool ativo = true;
    QStringList campos; // in key order
};

// True when the index lets the server read the newest calls of one store and panel
// first, so the poll stops after five rows instead of sorting the panel's history.
bool ServeConsulta(const IndiceTabela& indice);

// The whole run of the tool on its options; messages go to out (progress) and err
// (failures). Returns one of the Saida codes.
int Executar(const Opcoes& opcoes, QTextStream& out, QTextStream& err);

} // namespace Indice
