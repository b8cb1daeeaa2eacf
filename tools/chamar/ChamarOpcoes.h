#pragma once
// Command line of vps_chamar and the SQL it runs. The database layer has no statement
// parameters, so every value that goes into SQL is checked here first: numbers are
// parsed as integers and texts are written as literals with their quotes doubled.
#include "tools/comum/OpcoesConexao.h"

#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace Chamar
{

constexpr int kMaxSenha = 10; // SEN_SENHA VARCHAR(10)
constexpr int kMaxInfAdicional = 60; // SEN_INFADICIONAL VARCHAR(60)

struct Opcoes : OpcoesComuns::Conexao {
    std::optional<QString> numero;
    std::optional<QString> info;
    int repetirSegundos = 0; // 0: one call and done
    int vezes = 0; // with repetir: stop after this many calls (0: never)
    bool ajuda = false;
    bool versao = false;
};

struct ResultadoOpcoes {
    Opcoes opcoes;
    QString erro; // empty when the command line is valid
};

// args without the program name. Defaults come from env: VPS_BANCO, VPS_FB_USER,
// VPS_FB_PASSWORD; without a database, from Zabrel.Ini in --pasta or pastaPrograma
// (OpcoesComuns::CompletarComZabrelIni).
ResultadoOpcoes LerOpcoes(const QStringList& args, const QProcessEnvironment& env,
    const QString& pastaPrograma = QString());

QString TextoAjuda();

// A text literal: the text between single quotes, every quote inside doubled.
QString LiteralSQL(const QString& texto);
// Empty when the text may be stored in a column of maxLen characters; else why not.
QString ValidarTexto(const QString& texto, int maxLen, const QString& nome);

QString SqlProximaSequencia(int32_t loja, int32_t painel);
// The number of the newest call of the store and panel (highest SEN_SEQ).
QString SqlUltimaSenha(int32_t loja, int32_t painel);
// How many registrations the store and panel have in CADPAINELSENHA.
QString SqlCadastroPainel(int32_t loja, int32_t painel);
// The number a call gets when none is given: the one after the newest call's number
// as the counter wrote it ("43" after "42"); the sequence number when there is no
// call yet or the newest number has no next one (letters, too long).
QString NumeroPadrao(const QString& ultimaSenha, int32_t seq);
// An empty info is stored as null.
QString SqlInserirChamada(
    int32_t loja, int32_t painel, int32_t seq, const QString& numero, const QString& info);

// A Brazilian first name for demo calls.
QString NomeAleatorio(QRandomGenerator& rng);
// The number after this one when it is a non-negative integer that still fits the
// column; otherwise the same text.
QString ProximoNumero(const QString& numero);

} // namespace Chamar
