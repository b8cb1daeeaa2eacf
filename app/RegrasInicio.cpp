// The rules of the start-up sequence as plain functions.
#include "app/RegrasInicio.h"

#include "common/Caminhos.h"
#include "common/ColorText.h"
#include "common/Exceptions.h"
#include "common/IntegerText.h"
#include "common/Recursos.h"
#include "common/untFuncoes.h"

namespace Inicio
{

const QString kTituloAtencao = QStringLiteral("ATENÇÃO");
const QString kMsgPastaInvalida = QStringLiteral(
    "Painel de Senha somente pode ser iniciado a partir da pasta ZabrelWin do servidor "
    "do sistema Zabrel.");
const QString kMsgNaoCadastrado = QStringLiteral("Painel de Senha não esta cadastrado no sistema.");
const QString kMsgDesabilitado = QStringLiteral("Painel de Senha está desabilitado.");

// The carriage return splits the message in two for the dialog.
QString MsgTerminalEmUso(int16_t iTerminal)
{
    return QStringLiteral("Painel de Senha JÁ CARREGADO NESTE TERMINAL \rou JÁ CARREGADO EM "
                          "OUTRO COMPUTADOR com o mesmo número de TERMINAL (")
        + QString::number(iTerminal) + QStringLiteral(").");
}

// Index 0 is the program itself. value() gives an empty string when there is no argument 1, so a
// plain start compares unequal instead of reading out of range.
bool IgnorarVerificacaoPasta(const QStringList& args)
{
    return args.value(1) == QLatin1String("DEBBUG");
}

// With "\" as separator, "C:\ZabrelWin\" becomes "C:\ZABRELWIN\" and passes. "C:\MeuZabrelWin\"
// fails, because the separator in front of the name is part of the comparison.
bool PastaExecutavelValida(const QString& exeDirWithSep, QChar sep)
{
    // Only a to z are upper-cased; any other character stays as it is.
    QString pasta = exeDirWithSep;
    for (QChar& c : pasta) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    const QString sPathExe = sep + QStringLiteral("ZABRELWIN") + sep;
    return Right(pasta, sPathExe.size()) == sPathExe;
}

QString TextoConfiguracao(int32_t iLoja, int16_t iPainel, int16_t iTerminal, const QString& sBanco,
    const CredenciaisBanco& credenciais, const Recursos& recursos)
{
    // The three texts go in through a single arg call, so a "%1" inside a database name or user is
    // kept as text and not filled in by a later call.
    return QStringLiteral("Configuração: loja %1, painel %2, terminal %3, banco %4, usuário %5, "
                          "página de código %6, %7")
        .arg(iLoja)
        .arg(iPainel)
        .arg(iTerminal)
        .arg(sBanco, credenciais.usuario, QString::fromLatin1(credenciais.codePage),
            TextoRecursos(recursos));
}

} // namespace Inicio

// Both values are integers, so they can be joined into the text without quoting. PNL_ATIVO is read
// only to decide whether the panel may start.
QString CarregarConfigSQL(int32_t loja, int16_t painel)
{
    return QStringLiteral("SELECT PNL_IMAGEM \r"
                          "     , PNL_ALERTA \r"
                          "     , PNL_QTDEALERTA \r"
                          "     , PNL_ATIVO \r"
                          "     , PNL_CORFONTETEXTO \r"
                          "FROM CADPAINELSENHA \r"
                          "WHERE LOJ_CODIGO = ")
        + QString::number(loja) + QStringLiteral("\r  AND PNL_CODIGO = ") + QString::number(painel);
}
