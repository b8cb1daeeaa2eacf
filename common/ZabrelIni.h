#pragma once
// Zabrel.Ini, the family's shared settings file, read by the rules of the panel's
// start: the file beside the program (found in any letter case), store, server and
// database folder in section "Configuracoes", the database login in "BancoDados".
// The panel's start reads it key by key with its warnings; the tools read it here
// in one go, and both build the database name with NomeBancoDados.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// PathDB with its closing separator: "/" for a folder written with "/" only, else "\".
QString CompletarPathDB(const QString& sPathDB);
// Server + ":" + folder (closed by CompletarPathDB) + "Zabrel.fdb".
QString NomeBancoDados(const QString& sServidor, const QString& sPathDB);

// Database login of the installation: section "BancoDados", read without warnings;
// shipped defaults when the file or a key is absent.
struct CredenciaisBanco {
    QString usuario;
    QString senha;
    QByteArray codePage;
};
CredenciaisBanco LerCredenciaisBanco(const QString& sArquivoZabrelIni);

// "Zabrel.Ini" in `pasta`, or the file of that name in another letter case when only
// such a one exists there.
QString LocalizarZabrelIni(const QString& pasta);

struct ConfigZabrel {
    QString arquivo; // the file read (or looked for)
    int erroLeitura = 0; // errno of the failed read (FileReadError); 0 when read
    QString lojaTexto; // "LojaPadrao" as written; "1" when absent
    std::optional<int32_t> loja; // empty when lojaTexto is not integer text
    QString servidor;
    QString pathDB;
    QString banco; // NomeBancoDados(servidor, pathDB)
    CredenciaisBanco credenciais;
};
// The whole file at once, silently. An unreadable or missing file gives the
// defaults with erroLeitura set.
ConfigZabrel LerConfigZabrel(const QString& pasta);

// One line saying that a settings file could not be read: its name, its path and
// the system's reason, e.g. "Arquivo de configurações Zabrel.Ini ilegível: /opt/
// zabrel/ZabrelWin/Zabrel.Ini (Permissão negada)".
QString TextoArquivoIlegivel(const QString& caminho, int erro);
