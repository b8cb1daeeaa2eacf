#pragma once
// The poll reads the five newest calls of one store and panel. Without a descending
// index on (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ) the server reads and sorts every call the
// panel ever had, each second; the plan then says SORT. Checked once at start-up and
// by the installer's tool vps_indice.
#include <QString>

class TIBDatabase;

inline constexpr char kIndiceConsulta[] = "IX_SENHA_ULTIMAS";

// CREATE DESCENDING INDEX IX_SENHA_ULTIMAS ON SENHA (LOJ_CODIGO, PNL_CODIGO, SEN_SEQ)
QString SqlCriarIndiceConsulta();

// True when the server's plan sorts the rows instead of reading them in index order.
bool PlanoOrdena(const QString& plano);

// The one-line warning for a plan that sorts; empty for any other plan.
QString AvisoPlanoConsulta(const QString& plano);

// Asks the server for the plan of sql in a read-only transaction of its own and, when
// it sorts, writes the warning to the event log. Reads only; never throws: when the
// plan cannot be had, one log line says so and start-up goes on.
void VerificarPlanoConsulta(TIBDatabase& db, const QString& sql);
