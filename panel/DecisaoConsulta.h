#pragma once
// What one poll of the panel decides, apart from any window or database: the query
// text, what each slot shows, where the big number goes, whether the alert starts,
// and how the alert counts its plays.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

// The most rows a poll reads: the big number and the four before it.
inline constexpr int kMaxLinhasConsulta = 5;

// The poll query for one store and panel (CR line breaks, as the family writes SQL).
QString MontarSQLConsulta(int32_t iLojaPadrao, int16_t iPNL_CODIGO);

// One row of the poll, as read: null text reads as empty, a null SEN_SEQ as 0.
struct LinhaSenha {
    QString senha;
    QString infAdicional;
    int32_t seq = 0;
    // Reading SEN_SEQ failed (e.g. a BIGINT beyond 32 bits): raised only where the
    // alert check needs the number.
    std::exception_ptr erroSeq {};
};

struct EntradaConsulta {
    std::vector<LinhaSenha> linhas; // newest first
    QString sAlerta; // alert sound path, empty for none
    int32_t iUltimaChamada = 0;
    int32_t iQtdeAlertaCadastro = 0; // the panel's repeat count
};

struct PlanoConsulta {
    bool setaGVisivel = false;
    bool setaPVisivel = false;
    std::array<QString, 5> textos; // slot texts, slot 1 first
    bool senha1Preenchida = false; // slot 1 got a number: centre it, fill the line
    QString infAdicional; // the information line
    int32_t iUltimaChamada = 0; // its value after the poll
    bool iniciarAlerta = false;
};

PlanoConsulta DecidirConsulta(const EntradaConsulta& entrada);

// A poll the engine refused: the text of the box that reports it (TextoErroBanco), or
// nothing for a unique or foreign key error (the source tells), which the data module's
// error rule answers without a box.
std::optional<QString> TextoFalhaConsulta(
    bool bErroDeChave, int32_t codigo, const QString& mensagem);
// After a refused poll the result has no columns: the poll is reported with this error.
QString TextoCampoAusente();

// Left edges of the big number and its arrow, the pair centred on the window. Each
// half is truncated on its own.
struct PosicaoSenha {
    int senhaLeft = 0;
    int setaLeft = 0;
};
PosicaoSenha CentrarSenha(int larguraJanela, int larguraSenha, int larguraSeta);

// A completion notification of the alert sound: the play counter afterwards and
// whether to play again.
struct DecisaoNotificacao {
    int32_t iQtdeAlerta = 0;
    bool tocarDeNovo = false;
};
DecisaoNotificacao DecidirNotificacao(
    int32_t iQtdeAlerta, int32_t iQtdeAlertaCadastro, bool sucesso);

// Path of a media file beside the executable: exeDir + "PainelSenha" + sep + pasta
// + sep + nome, with the native separator; nome is taken exactly as given.
QString CaminhoMidia(const QString& exeDir, const QString& pasta, const QString& nome);

// Picture decoder for a file name, chosen by its extension alone (any letter case);
// empty when the extension is none or not a picture format this build can read.
QByteArray FormatoPorExtensao(const QString& arquivo);
// The background picture: a null image when it cannot be read for any reason.
QImage CarregarFundo(const QString& caminho);
