// The data module's creation handler (the start-up sequence), its destruction
// handler and the panel registration load.
#include "app/StartupSequence.h"

#include "app/AguardarServidor.h"
#include "app/untMD.h"
#include "app/AvisoIndice.h"
#include "app/ErroAbertura.h"
#include "platform/untTravamento.h"
#include "common/Caminhos.h"
#include "common/ColorText.h"
#include "common/Environment.h"
#include "common/Exceptions.h"
#include "common/IniFile.h"
#include "common/IntegerText.h"
#include "common/Recursos.h"
#include "common/Registro.h"
#include "common/SystemError.h"
#include "common/ZabrelIni.h"
#include "common/untFuncoes.h"
#include "dialogs/untConfigTerminal.h"
#include "dialogs/untMensagem.h"
#include "panel/TickLogic.h"
#include "platform/Paths.h"
#include "platform/SoundServerBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Startup {

const QString kTituloAtencao = QStringLiteral("ATENÇÃO");
const QString kMsgPastaInvalida = QStringLiteral(
    "Painel de Senha somente pode ser iniciado a partir da pasta ZabrelWin do servidor "
    "do sistema Zabrel.");
const QString kMsgNaoCadastrado = QStringLiteral("Painel de Senha não esta cadastrado no sistema.");
const QString kMsgDesabilitado = QStringLiteral("Painel de Senha está desabilitado.");

QString MsgTerminalEmUso(int16_t iTerminal)
{
    return QStringLiteral("Painel de Senha JÁ CARREGADO NESTE TERMINAL \rou JÁ CARREGADO EM "
                          "OUTRO COMPUTADOR com o mesmo número de TERMINAL (")
        + QString::number(iTerminal) + QStringLiteral(").");
}

bool IgnorarVerificacaoPasta(const QStringList& args)
{
    return args.value(1) == QLatin1String("DEBBUG");
}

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
    return QStringLiteral("Configuração: loja %1, painel %2, terminal %3, banco %4, usuário %5, "
                          "página de código %6, %7")
        .arg(iLoja)
        .arg(iPainel)
        .arg(iTerminal)
        .arg(sBanco, credenciais.usuario, QString::fromLatin1(credenciais.codePage),
             TextoRecursos(recursos));
}

} // namespace Startup

QString CarregarConfigSQL(int32_t loja, int16_t painel)
{
    return QStringLiteral("SELECT PNL_IMAGEM \r"
                          "     , PNL_ALERTA \r"
                          "     , PNL_QTDEALERTA \r"
                          "     , PNL_ATIVO \r"
                          "     , PNL_CORFONTETEXTO \r"
                          "FROM CADPAINELSENHA \r"
                          "WHERE LOJ_CODIGO = ")
        + QString::number(loja) + QStringLiteral("\r  AND PNL_CODIGO = ")
        + QString::number(painel);
}

using namespace Startup;

void TMD::DataModuleCreate()
{
    const QString sArquivoIni = PanelSettingsFile();
    bool bConfigurar = false;

    if (!IgnorarVerificacaoPasta(Env::arguments())
        && !PastaExecutavelValida(Env::exeDir(), QDir::separator())) {
        RegistrarEvento(QStringLiteral("Início recusado: ") + kMsgPastaInvalida);
        Mensagem(kTituloAtencao, kMsgPastaInvalida, false, true, true);
        throw EHalt{};
    }

    // copied from Windows it may be ZABREL.INI or zabrel.ini
    const QString sZabrelIni = LocalizarSemCaixa(Env::exeDir() + QStringLiteral("Zabrel.Ini"));
    const QString sSecao = QStringLiteral("Configuracoes");
    // A missing file warns in its boxes below; an unreadable one (no right to read
    // it) would give the defaults without a word: both are written down first.
    const int iErroZabrelIni = FileReadError(sZabrelIni);
    if (iErroZabrelIni != 0)
        RegistrarEvento(TextoArquivoIlegivel(sZabrelIni, iErroZabrelIni)
                        + QStringLiteral("; valem os valores padrão (loja 1, servidor e pasta vazios)"));
    const QString sLoja = LeIniStr(sZabrelIni, sSecao, QStringLiteral("LojaPadrao"),
                                   QStringLiteral("1"));
    try {
        iLojaPadrao = StrToInt(sLoja);
    } catch (const EConvertError&) {
        RegistrarEvento(QStringLiteral("Chave LojaPadrao da seção [%1] de %2 não é um número "
                                       "inteiro: '%3'")
                            .arg(sSecao, sZabrelIni, sLoja));
        throw;
    }
    const QString sServidor = LeIniStr(sZabrelIni, sSecao, QStringLiteral("Servidor"), QString());
    QString sPathDB = LeIniStr(sZabrelIni, sSecao, QStringLiteral("PathDB"), QString());

    if (!QFileInfo::exists(sArquivoIni)) {
        bConfigurar = true;
        VerificarCriarDir(PanelSettingsDir());
    } else {
        if (const int iErro = FileReadError(sArquivoIni); iErro != 0)
            RegistrarEvento(TextoArquivoIlegivel(sArquivoIni, iErro));
        iPNL_CODIGO = ToInt16(
            StrToIntDef(LeIniStr(sArquivoIni, sSecao, QStringLiteral("Painel"), QString()), 0));
        iTerminal = ToInt16(
            StrToIntDef(LeIniStr(sArquivoIni, sSecao, QStringLiteral("Terminal"), QString()), 0));
        if (iPNL_CODIGO < 1 || iTerminal < 1)
            bConfigurar = true;
    }

    if (bConfigurar && !TfrmConfigTerminal::ExibirForm(sArquivoIni, iPNL_CODIGO, iTerminal)) {
        RegistrarEvento(QStringLiteral("Configuração do terminal fechada sem salvar"));
        throw EHalt{};
    }
    recursos = LerRecursos(sArquivoIni);
    for (const QString& aviso : AvisosRecursos(sArquivoIni))
        RegistrarEvento(aviso);

    sSistema = QStringLiteral("VornPainelSenha");

    if (!TravarJanela(iTerminal, sSistema, ArqTravamento, QString())) {
        RegistrarEvento(QStringLiteral("Início recusado: ") + MsgTerminalEmUso(iTerminal).simplified()
                        + QStringLiteral(" Motivo: ") + MotivoFalhaTrava(ArqTravamento));
        Mensagem(kTituloAtencao, MsgTerminalEmUso(iTerminal), false, true, true);
        throw EHalt{};
    }

    sPathDB = CompletarPathDB(sPathDB);
    if (ibdConexao->Connected())
        ibdConexao->Close();
    const CredenciaisBanco credenciais = LerCredenciaisBanco(sZabrelIni);
    OcultarNoRegistro(credenciais.senha);
    ibdConexao->DatabaseName = NomeBancoDados(sServidor, sPathDB);
    RegistrarEvento(TextoConfiguracao(iLojaPadrao, iPNL_CODIGO, iTerminal, ibdConexao->DatabaseName,
                                      credenciais, recursos));
    if (!HasAudioOutput())
        RegistrarEvento(QStringLiteral("Nenhum dispositivo de som encontrado: o alerta sonoro e a "
                                       "voz não serão ouvidos"));
    ibdConexao->setCodePage(credenciais.codePage);
    ibdConexao->Params.clear();
    ibdConexao->Params.append(QStringLiteral("user_name=") + credenciais.usuario);
    ibdConexao->Params.append(QStringLiteral("password=") + credenciais.senha);
    // Without its settings file, or with a database file that does not exist, the
    // name is wrong and waiting cannot help: such a failure is not handed to the wait
    // as an engine error, so it comes to the box below at once.
    const bool bNomeIncerto = iErroZabrelIni != 0;
    try {
        AbrirBancoAguardando(
            [this, bNomeIncerto] {
                try {
                    ibdConexao->Open();
                } catch (const EIBInterBaseError& e) {
                    if (bNomeIncerto || ArquivoBancoInexistente(e.IBErrorCode(), e.Message()))
                        throw EIBClientError(e.Message(), e.SQLCode(), e.IBErrorCode());
                    throw;
                }
            },
            sServidor, ibdConexao->DatabaseName, recursos.bSemOperador);
    } catch (const EIBError& e) {
        // The same box, with a sentence in Portuguese before the engine's text.
        QString texto = TextoFalhaAbertura(e.IBErrorCode(), e.Message());
        if (bNomeIncerto)
            texto = TextoArquivoIlegivel(sZabrelIni, iErroZabrelIni) + QLatin1Char('.')
                + QLatin1Char('\n') + texto;
        RegistrarEvento(QStringLiteral("O banco de dados %1 não abriu: %2")
                            .arg(ibdConexao->DatabaseName, texto.simplified()));
        throw EIBInterBaseError(texto, e.SQLCode(), e.IBErrorCode());
    }

    if (!CarregarConfig())
        throw EHalt{};
    SomenteLeitura();
    VerificarPlanoConsulta(*ibdConexao, MontarSQLConsulta(iLojaPadrao, iPNL_CODIGO));
}

void TMD::SomenteLeitura()
{
    // From here on the panel only reads. An open auxiliary snapshot or a read-write
    // poll transaction would keep the server from collecting old record versions of
    // the whole database for as long as the panel runs (weeks): end the one and make
    // the other read-only read-committed, which the server counts as committed from
    // its start. The poll still sees every call committed before it.
    for (TIBTransaction* t : {ibtAux, ibtPrincipal}) {
        try {
            if (t->InTransaction())
                t->Commit();
        } catch (const EIBError&) {
            // A connection lost right now is reported by the first poll, as before.
        }
    }
    if (!ibtPrincipal->Params.contains(QStringLiteral("read")))
        ibtPrincipal->Params.append(QStringLiteral("read"));
}

void TMD::DataModuleDestroy()
{
    DestravarJanela(iTerminal, sSistema, ArqTravamento);
}

bool TMD::CarregarConfig()
{
    std::unique_ptr<TDataSet> dtsConsulta;
    Consultar(CarregarConfigSQL(iLojaPadrao, iPNL_CODIGO), dtsConsulta, 1);

    if (dtsConsulta == nullptr || dtsConsulta->RecordCount() < 1) {
        RegistrarEvento(QStringLiteral("Início recusado: ") + kMsgNaoCadastrado);
        Mensagem(kTituloAtencao, kMsgNaoCadastrado, true, true, true);
        return false;
    }

    sPNL_IMAGEM = dtsConsulta->FieldAsString(QStringLiteral("PNL_IMAGEM"));
    sPNL_ALERTA = dtsConsulta->FieldAsString(QStringLiteral("PNL_ALERTA"));
    iPNL_QTDEALERTA = dtsConsulta->FieldAsInteger(QStringLiteral("PNL_QTDEALERTA"));
    sPNL_CORFONTETEXTO = dtsConsulta->FieldAsString(QStringLiteral("PNL_CORFONTETEXTO"));
    if (Empty(sPNL_CORFONTETEXTO))
        sPNL_CORFONTETEXTO = ColorToString(0xFFFFFF);
    try {
        StringToColor(sPNL_CORFONTETEXTO);
    } catch (const EConvertError& e) {
        // The panel stops on it when it paints its texts; the log says where it came from.
        RegistrarEvento(QStringLiteral("Cor PNL_CORFONTETEXTO inválida no cadastro do painel "
                                       "(CADPAINELSENHA, loja %1, painel %2): %3")
                            .arg(iLojaPadrao)
                            .arg(iPNL_CODIGO)
                            .arg(e.Message()));
    }

    if (dtsConsulta->FieldAsString(QStringLiteral("PNL_ATIVO")) == QLatin1String("S"))
        return true;

    RegistrarEvento(QStringLiteral("Início recusado: ") + kMsgDesabilitado);
    Mensagem(kTituloAtencao, kMsgDesabilitado, true, true, true);
    return false;
}
