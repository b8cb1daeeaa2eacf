/*
 * Turns the rows of one poll into a plan of what the panel shows, and makes the smaller decisions
 * around it: query text, positions, alert repeats, media paths and picture loading. Nothing is
 * remembered between calls: the last announced call and the play counter come in as arguments and
 * go back in the result, so the caller must store them for the next round.
 */
#include "panel/DecisaoConsulta.h"

#include "common/Exceptions.h"
#include "common/untFuncoes.h"
#include "panel/LeitorTga.h"

#include <QDir>
#include <QHash>
#include <QImageReader>

QString MontarSQLConsulta(int32_t iLojaPadrao, int16_t iPNL_CODIGO)
{
    const QChar cr(13);
    // FIRST with SEN_SEQ DESC keeps the highest sequences, and DecidirConsulta counts on row 0
    // being the newest. Both filter values are integers, so they need no quoting.
    return QStringLiteral("SELECT FIRST ") + QString::number(kMaxLinhasConsulta) + QLatin1Char(' ')
        + cr + QStringLiteral("       SEN_SENHA ") + cr + QStringLiteral("     , SEN_INFADICIONAL ")
        + cr + QStringLiteral("     , SEN_SEQ ") + cr + QStringLiteral("FROM SENHA ") + cr
        + QStringLiteral("WHERE LOJ_CODIGO = ") + QString::number(iLojaPadrao) + cr
        + QStringLiteral("  AND PNL_CODIGO = ") + QString::number(iPNL_CODIGO) + cr
        + QStringLiteral("ORDER BY SEN_SEQ DESC ");
}

PlanoConsulta DecidirConsulta(const EntradaConsulta& entrada)
{
    PlanoConsulta plano;
    const auto n = entrada.linhas.size();
    // Both flags follow the row count alone: a row with a blank number still sets them.
    plano.setaGVisivel = n > 0;
    plano.setaPVisivel = n > 1;
    plano.iUltimaChamada = entrada.iUltimaChamada;
    for (size_t k = 0; k < plano.textos.size(); ++k) {
        // Past the last row every later slot is emptied; a blank number empties
        // only its own slot.
        if (k >= n || Empty(entrada.linhas[k].senha))
            continue;
        plano.textos[k] = entrada.linhas[k].senha;
    }
    // Leaving here keeps iUltimaChamada as it came, so a newest row without a number is not marked
    // as announced.
    if (n == 0 || Empty(entrada.linhas[0].senha))
        return plano;

    const LinhaSenha& nova = entrada.linhas[0];
    plano.senha1Preenchida = true;
    plano.infAdicional = Empty(nova.infAdicional) ? QStringLiteral("PEDIDO") : nova.infAdicional;
    // The test is for a different sequence, not a higher one: if 12 was last and its row is gone,
    // 11 on top counts as new. Without a sound path the call is not recorded; with a repeat count
    // of 0 it is recorded but starts no alert.
    if (!Empty(entrada.sAlerta) && nova.seq != entrada.iUltimaChamada) {
        plano.iUltimaChamada = nova.seq;
        plano.iniciarAlerta = entrada.iQtdeAlertaCadastro > 0;
    }
    return plano;
}

PosicaoSenha CentrarSenha(int larguraJanela, int larguraSenha, int larguraSeta)
{
    PosicaoSenha p;
    // A window of 1366, a number of 401 and an arrow of 51 give 683 - 200 + 25 = 508 for the
    // number and 683 - 200 - 25 = 458 for the arrow.
    p.senhaLeft = larguraJanela / 2 - larguraSenha / 2 + larguraSeta / 2;
    p.setaLeft = larguraJanela / 2 - larguraSenha / 2 - larguraSeta / 2;
    return p;
}

DecisaoNotificacao DecidirNotificacao(
    int32_t iQtdeAlerta, int32_t iQtdeAlertaCadastro, bool sucesso)
{
    // Compared in 64 bits so a count at the bottom of the range cannot wrap.
    if (int64_t(iQtdeAlerta) > int64_t(iQtdeAlertaCadastro) - 1)
        return { iQtdeAlerta, false };
    // With a registered count of 3, counters 0, 1 and 2 go up by one and may play again; at 3 the
    // test above (3 > 2) stops. A failed play also uses up a count but is not repeated.
    return { iQtdeAlerta + 1, sucesso };
}

QString CaminhoMidia(const QString& exeDir, const QString& pasta, const QString& nome)
{
    const QChar sep = QDir::separator();
    // exeDir must already end in a separator, as none is added after it.
    return exeDir + QStringLiteral("PainelSenha") + sep + pasta + sep + nome;
}

QByteArray FormatoPorExtensao(const QString& arquivo)
{
    static const QHash<QString, QByteArray> formatos = {
        { QStringLiteral("jpg"), "jpeg" },
        { QStringLiteral("jpeg"), "jpeg" },
        { QStringLiteral("jpe"), "jpeg" },
        { QStringLiteral("jfif"), "jpeg" },
        { QStringLiteral("bmp"), "bmp" },
        { QStringLiteral("dib"), "bmp" },
        { QStringLiteral("rle"), "bmp" },
        { QStringLiteral("png"), "png" },
        { QStringLiteral("gif"), "gif" },
        { QStringLiteral("tif"), "tiff" },
        { QStringLiteral("tiff"), "tiff" },
        { QStringLiteral("fax"), "tiff" },
        { QStringLiteral("tga"), "tga" },
        { QStringLiteral("win"), "tga" },
        { QStringLiteral("vst"), "tga" },
        { QStringLiteral("vda"), "tga" },
        { QStringLiteral("icb"), "tga" },
        { QStringLiteral("ppm"), "ppm" },
        { QStringLiteral("pgm"), "pgm" },
        { QStringLiteral("pbm"), "pbm" },
        { QStringLiteral("ico"), "ico" },
    };
    // The extension is what follows the last "." of the file name itself.
    int inicioNome = 0;
    for (int i = int(arquivo.size()) - 1; i >= 0; --i) {
        if (arquivo[i] == QLatin1Char('/') || arquivo[i] == QLatin1Char('\\')) {
            inicioNome = i + 1;
            break;
        }
    }
    const int ponto = int(arquivo.lastIndexOf(QLatin1Char('.')));
    // Covers a name without a dot (-1) and a dot that belongs to a folder: in "C:\a.b\foto" the
    // dot is at 4 and the name starts at 7.
    if (ponto < inicioNome)
        return {};
    const QByteArray formato = formatos.value(arquivo.mid(ponto + 1).toLower());
    // A known extension is not enough: the image plugins present at run time must also offer the
    // format.
    if (formato.isEmpty() || !QImageReader::supportedImageFormats().contains(formato))
        return {};
    return formato;
}

QImage CarregarFundo(const QString& caminho)
{
    const QByteArray formato = FormatoPorExtensao(caminho);
    if (formato.isEmpty())
        return {};
    QImageReader leitor(caminho, formato);
    // With both kinds of detection off the extension alone decides, so a file whose content is of
    // another format is not recognised by its content.
    leitor.setAutoDetectImageFormat(false);
    leitor.setDecideFormatFromContent(false);
    QImage imagem = leitor.read();
    // A TGA that Qt cannot read gets a second try with the panel's own reader.
    if (imagem.isNull() && formato == "tga")
        imagem = LerTga(caminho);
    return imagem;
}

std::optional<QString> TextoFalhaConsulta(
    bool bErroDeChave, int32_t codigo, const QString& mensagem)
{
    if (bErroDeChave)
        return std::nullopt;
    return TextoErroBanco(codigo, mensagem);
}

QString TextoCampoAusente()
{
    return QStringLiteral("Field 'SEN_SENHA' not found");
}
