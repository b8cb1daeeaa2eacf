// The data module's creation handler (the start-up sequence), its destruction
// handler and the panel registration load.
#include "app/StartupSequence.h"

#include "app/AguardarServidor.h"
#include "app/ClienteBanco.h"
#include "app/untMD.h"
#include "app/AvisoIndice.h"
#include "platform/untTravamento.h"
#include "common/Caminhos.h"
#include "common/ColorText.h"
#include "common/Environment.h"
#include "common/Exceptions.h"
#include "common/IniFile.h"
#include "common/IntegerText.h"
#include "common/Recursos.h"
#include "common/Registro.h"
#include "common/untFuncoes.h"
#include "dialogs/untConfigTerminal.h"
#include "dialogs/untMensagem.h"
#include "panel/TickLogic.h"
#include "platform/Paths.h"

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

// Shown as it is in the dialog; DataModuleCreate flattens the carriage return before logging it.
QString MsgTerminalEmUso(int16_t iTerminal)
{
    return QStringLiteral("Painel de Senha JÁ CARREGADO NESTE TERMINAL \rou JÁ CARREGADO EM "
                          "OUTRO COMPUTADOR com o mesmo número de TERMINAL (")
        + QString::number(iTerminal) + QStringLiteral(").");
}

// Case matters: "debbug" does not skip the folder check.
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
    // The separators on both sides make the whole folder name count, so a longer name that merely
    // ends in ZABRELWIN is refused.
    const QString sPathExe = sep + QStringLiteral("ZABRELWIN") + sep;
    return Right(pasta, sPathExe.size()) == sPathExe;
}

// "/srv/dados" becomes "/srv/dados/" and "C:\Dados" becomes "C:\Dados\". A path with both kinds of
// separator, or with none, takes the "\" rule. A path already closed comes back unchanged, so
// calling this twice does no harm.
QString CompletarPathDB(const QString& sPathDB)
{
    // A folder written the POSIX way gets a "/" so that the server sees one kind of
    // separator; everything else follows the family's rule and gets "\".
    if (sPathDB.contains(QLatin1Char('/')) && !sPathDB.contains(QLatin1Char('\\'))) {
        if (Right(sPathDB, 1) != QLatin1String("/"))
            return sPathDB + QLatin1Char('/');
        return sPathDB;
    }
    if (Right(sPathDB, 1) != QLatin1String("\\"))
        return sPathDB + QLatin1Char('\\');
    return sPathDB;
}

// "srv" and "C:\Dados" give "srv:C:\Dados\Zabrel.fdb". The folder is completed here as well, so
// callers may pass it with or without its closing separator.
QString NomeBancoDados(const QString& sServidor, const QString& sPathDB)
{
    return sServidor + QLatin1Char(':') + CompletarPathDB(sPathDB) + QStringLiteral("Zabrel.fdb");
}

// Starts from built-in values and lets the file replace them one by one: each read gets the
// current value as its fallback, so a section holding only Usuario changes the user and leaves the
// rest.
CredenciaisBanco LerCredenciaisBanco(const QString& sArquivoZabrelIni)
{
    CredenciaisBanco c{QStringLiteral("SYSDBA"), QStringLiteral("tarnvesel"),
                       QByteArrayLiteral("WINDOWS-1252")};
    // Silent on purpose: the three reads of the sequence already warn about a
    // missing file.
    if (!QFileInfo::exists(sArquivoZabrelIni))
        return c;
    const QString secao = QStringLiteral("BancoDados");
    c.usuario = IniFile::read(sArquivoZabrelIni, secao, QStringLiteral("Usuario"), c.usuario);
    c.senha = IniFile::read(sArquivoZabrelIni, secao, QStringLiteral("Senha"), c.senha);
    c.codePage = IniFile::read(sArquivoZabrelIni, secao, QStringLiteral("CodePage"),
                               QString::fromLatin1(c.codePage))
                     .toLatin1();
    return c;
}

// Takes the whole credentials but writes only the user and the code page; keep the password out
// when adding fields, since this text goes to the log.
QString TextoConfiguracao(int32_t iLoja, int16_t iPainel, int16_t iTerminal, const QString& sBanco,
                          const CredenciaisBanco& credenciais, const Recursos& recursos)
{
    return QStringLiteral("Configuração: loja %1, painel %2, terminal %3, banco %4, usuário %5, "
                          "página de código %6, sem operador: %7")
        .arg(iLoja)
        .arg(iPainel)
        .arg(iTerminal)
        .arg(sBanco, credenciais.usuario, QString::fromLatin1(credenciais.codePage),
             recursos.bSemOperador ? QStringLiteral("sim") : QStringLiteral("não"));
}

} // namespace Startup

// CarregarConfig runs this and LerLinhaCadastro reads the columns by name, so a column renamed
// here must be renamed there too.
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

// Runs the start in a fixed order: folder check, settings, terminal lock, connection,
// registration, read-only mode, plan check. A refusal is logged and ends in EHalt. The lock comes
// before the connection, so a terminal already in use never opens the database. With m_cliente
// set, the database steps run through the client; otherwise they run here on the module's own
// components.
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
    // A missing key gives store 1. Unlike the panel and terminal numbers below, no fallback is
    // given for text that is not a number.
    iLojaPadrao = StrToInt(LeIniStr(sZabrelIni, sSecao, QStringLiteral("LojaPadrao"),
                                    QStringLiteral("1")));
    const QString sServidor = LeIniStr(sZabrelIni, sSecao, QStringLiteral("Servidor"), QString());
    QString sPathDB = LeIniStr(sZabrelIni, sSecao, QStringLiteral("PathDB"), QString());

    if (!QFileInfo::exists(sArquivoIni)) {
        bConfigurar = true;
        // The folder must exist before the dialog opened below can save the settings file in it.
        VerificarCriarDir(PanelSettingsDir());
    } else {
        // Missing or unreadable text becomes 0, which the test below treats as not configured:
        // "Painel=abc" gives 0, and 0 < 1 opens the dialog.
        iPNL_CODIGO = ToInt16(
            StrToIntDef(LeIniStr(sArquivoIni, sSecao, QStringLiteral("Painel"), QString()), 0));
        iTerminal = ToInt16(
            StrToIntDef(LeIniStr(sArquivoIni, sSecao, QStringLiteral("Terminal"), QString()), 0));
        if (iPNL_CODIGO < 1 || iTerminal < 1)
            bConfigurar = true;
    }

    // The dialog opens only when something is missing; closing it without saving ends the start,
    // as there would be no valid terminal to lock.
    if (bConfigurar && !TfrmConfigTerminal::ExibirForm(sArquivoIni, iPNL_CODIGO, iTerminal)) {
        RegistrarEvento(QStringLiteral("Configuração do terminal fechada sem salvar"));
        throw EHalt{};
    }
    // Read after the dialog, so that the features come from the file as it stands once the dialog
    // is done with it.
    recursos = LerRecursos(sArquivoIni);

    // Kept in the module because DataModuleDestroy needs the same name to release the lock.
    sSistema = QStringLiteral("VornPainelSenha");

    if (!TravarJanela(iTerminal, sSistema, ArqTravamento, QString())) {
        // simplified() turns the line break inside the message into a space, so the entry stays on
        // one log line.
        RegistrarEvento(QStringLiteral("Início recusado: ") + MsgTerminalEmUso(iTerminal).simplified());
        Mensagem(kTituloAtencao, MsgTerminalEmUso(iTerminal), false, true, true);
        throw EHalt{};
    }

    sPathDB = CompletarPathDB(sPathDB);
    // An open connection is closed before its name, code page and login are replaced.
    if (ibdConexao->Connected())
        ibdConexao->Close();
    const CredenciaisBanco credenciais = LerCredenciaisBanco(sZabrelIni);
    // Registered before the settings line and before connecting, so that the password is already
    // known to the log when later texts, such as connection errors, reach it.
    OcultarNoRegistro(credenciais.senha);
    ibdConexao->DatabaseName = NomeBancoDados(sServidor, sPathDB);
    RegistrarEvento(TextoConfiguracao(iLojaPadrao, iPNL_CODIGO, iTerminal, ibdConexao->DatabaseName,
                                      credenciais, recursos));
    ibdConexao->setCodePage(credenciais.codePage);
    // Cleared first, so that a login set earlier does not stay beside the new one.
    ibdConexao->Params.clear();
    ibdConexao->Params.append(QStringLiteral("user_name=") + credenciais.usuario);
    ibdConexao->Params.append(QStringLiteral("password=") + credenciais.senha);
    // Built once for both paths: the plan check gets the query for this very store and panel.
    const QString sqlConsulta = MontarSQLConsulta(iLojaPadrao, iPNL_CODIGO);
    if (!m_cliente) {
        AbrirBancoAguardando([this] { ibdConexao->Open(); }, sServidor, ibdConexao->DatabaseName,
                             recursos.bSemOperador);
        // Loaded before the switch to read-only, which commits the open transactions.
        if (!CarregarConfig())
            throw EHalt{};
        SomenteLeitura();
        VerificarPlanoConsulta(*ibdConexao, sqlConsulta);
        return;
    }

    // The worker's connection, with this module's settings; the GUI thread waits for
    // none of its calls, each of which has the deadline.
    ParametrosConexao p;
    p.sBanco = ibdConexao->DatabaseName;
    p.params = ibdConexao->Params;
    p.codePage = credenciais.codePage;
    // The worker must have its settings before the first task, which opens the connection with
    // them.
    m_cliente->Configurar(p, recursos.iPrazoServidorSegundos);
    AbrirBancoAguardando([this] { m_cliente->ExecutarEsperando([](ConexaoBanco& c) { c.Abrir(); }); },
                         sServidor, ibdConexao->DatabaseName, recursos.bSemOperador);
    if (!CarregarConfig())
        throw EHalt{};
    // The transactions belong to the worker's connection, so they are changed inside a task and
    // not from this thread.
    m_cliente->ExecutarEsperando(
        [](ConexaoBanco& c) { TransacoesSomenteLeitura(c.principal, c.aux); });
    m_cliente->setSomenteLeitura();
    // The plan check is only advice: a missed deadline is logged and the start goes on. Other
    // errors still leave this function.
    try {
        // The query text is captured by copy, so the task does not depend on a local of this
        // function.
        m_cliente->ExecutarEsperando(
            [sqlConsulta](ConexaoBanco& c) { VerificarPlanoConsulta(c.db, sqlConsulta); });
    } catch (const EPrazoBanco& e) {
        RegistrarEvento(QStringLiteral("Não foi possível verificar o plano da consulta do painel: ")
                        + e.Message());
    }
}

void TransacoesSomenteLeitura(TIBTransaction& principal, TIBTransaction& aux)
{
    // From here on the panel only reads. An open auxiliary snapshot or a read-write
    // poll transaction would keep the server from collecting old record versions of
    // the whole database for as long as the panel runs (weeks): end the one and make
    // the other read-only read-committed, which the server counts as committed from
    // its start. The poll still sees every call committed before it.
    for (TIBTransaction* t : {&aux, &principal}) {
        // Each transaction has its own try, so a failed commit on the auxiliary one does not keep
        // the main one from being ended.
        try {
            if (t->InTransaction())
                t->Commit();
        } catch (const EIBError&) {
            // A connection lost right now is reported by the first poll, as before.
        }
    }
    // Added after the commit, because parameters count when a transaction starts, not while it
    // runs. The test keeps a second call from adding "read" twice.
    if (!principal.Params.contains(QStringLiteral("read")))
        principal.Params.append(QStringLiteral("read"));
}

// The same change for the module's own pair of transactions, used when there is no client.
void TMD::SomenteLeitura()
{
    TransacoesSomenteLeitura(*ibtPrincipal, *ibtAux);
}

void TMD::DataModuleDestroy()
{
    // Must get the same terminal, name and lock file as TravarJanela did in DataModuleCreate.
    DestravarJanela(iTerminal, sSistema, ArqTravamento);
}

namespace {

// The registration row as read, on whichever thread holds the connection.
struct LinhaCadastro {
    // While this is false the column values below are only defaults and must not be used.
    bool bExiste = false;
    QString sImagem, sAlerta, sCor, sAtivo;
    int32_t iQtdeAlerta = 0;
    // A database error travels as plain data, so that it is raised by the thread that asked and
    // not inside the task.
    bool bErroBanco = false;
    int32_t iCodigoErro = 0;
    QString sMensagemErro;
};

// Shared by both paths of CarregarConfig. The row count is tested before any field is read, so an
// empty result leaves just bExiste false.
void LerLinhaCadastro(TDataSet& d, LinhaCadastro& l)
{
    l.bExiste = d.RecordCount() >= 1;
    if (!l.bExiste)
        return;
    l.sImagem = d.FieldAsString(QStringLiteral("PNL_IMAGEM"));
    l.sAlerta = d.FieldAsString(QStringLiteral("PNL_ALERTA"));
    l.iQtdeAlerta = d.FieldAsInteger(QStringLiteral("PNL_QTDEALERTA"));
    l.sCor = d.FieldAsString(QStringLiteral("PNL_CORFONTETEXTO"));
    l.sAtivo = d.FieldAsString(QStringLiteral("PNL_ATIVO"));
}

} // namespace

// Reads the registration through the client or directly, then judges the row the same way in both
// cases. False means the refusal was already logged and shown, so the caller only has to stop.
bool TMD::CarregarConfig()
{
    LinhaCadastro linha;
    const QString sql = CarregarConfigSQL(iLojaPadrao, iPNL_CODIGO);
    if (m_cliente) {
        // Shared with the task, which then never writes to a local of this function.
        auto lida = std::make_shared<LinhaCadastro>();
        m_cliente->ExecutarEsperando([lida, sql](ConexaoBanco& c) {
            TIBQuery q;
            q.setDatabase(&c.db);
            // Uses the auxiliary transaction, leaving the main one to the poll;
            // TransacoesSomenteLeitura ends it afterwards.
            q.setTransaction(&c.aux);
            q.SQL = sql;
            try {
                q.Open();
            } catch (const EIBInterBaseError& e) {
                // Only engine errors are stored here; any other exception leaves the task.
                lida->bErroBanco = true;
                lida->iCodigoErro = e.IBErrorCode();
                lida->sMensagemErro = e.Message();
                return;
            }
            LerLinhaCadastro(q, *lida);
        });
        linha = *lida;
        if (linha.bErroBanco)
            TratarErro(linha.iCodigoErro, linha.sMensagemErro);
    } else {
        std::unique_ptr<TDataSet> dtsConsulta;
        Consultar(sql, dtsConsulta, 1);
        // Without a data set bExiste stays false, and the panel is refused as not registered.
        if (dtsConsulta)
            LerLinhaCadastro(*dtsConsulta, linha);
    }

    if (!linha.bExiste) {
        RegistrarEvento(QStringLiteral("Início recusado: ") + kMsgNaoCadastrado);
        Mensagem(kTituloAtencao, kMsgNaoCadastrado, true, true, true);
        return false;
    }

    // Copied only once a row is known to exist, but before the active test, so a disabled panel
    // also fills these fields.
    sPNL_IMAGEM = linha.sImagem;
    sPNL_ALERTA = linha.sAlerta;
    iPNL_QTDEALERTA = linha.iQtdeAlerta;
    sPNL_CORFONTETEXTO = linha.sCor;
    if (Empty(sPNL_CORFONTETEXTO))
        sPNL_CORFONTETEXTO = ColorToString(0xFFFFFF);

    // Only an exact upper-case "S" lets the panel start; "s", "N" or an empty value all count as
    // disabled.
    if (linha.sAtivo == QLatin1String("S"))
        return true;

    RegistrarEvento(QStringLiteral("Início recusado: ") + kMsgDesabilitado);
    Mensagem(kTituloAtencao, kMsgDesabilitado, true, true, true);
    return false;
}
