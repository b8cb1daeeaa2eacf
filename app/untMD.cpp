// The data module: its creation handler (the start-up sequence), the registration
// load and its destruction handler.
#include "app/untMD.h"

#include "app/AvisoIndice.h"
#include "app/ClienteBanco.h"
#include "app/ErroAbertura.h"
#include "app/RegrasInicio.h"
#include "app/StatusPainel.h"
#include "common/Caminhos.h"
#include "common/ColorText.h"
#include "common/Environment.h"
#include "common/Exceptions.h"
#include "common/IniFile.h"
#include "common/IntegerText.h"
#include "common/Recursos.h"
#include "common/Registro.h"
#include "common/SystemError.h"
#include "common/Versao.h"
#include "common/ZabrelIni.h"
#include "common/untFuncoes.h"
#include "database/ErrosBanco.h"
#include "dialogs/untConfigTerminal.h"
#include "dialogs/untMensagem.h"
#include "gui/Boxes.h"
#include "gui/CoberturaTela.h"
#include "panel/DecisaoConsulta.h"
#include "platform/Paths.h"
#include "platform/untTravamento.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QStringList ParametrosTransacaoPrincipal(bool bSomenteLeitura)
{
    QStringList p { QStringLiteral("read_committed"), QStringLiteral("rec_version"),
        QStringLiteral("nowait") };
    if (bSomenteLeitura)
        p.append(QStringLiteral("read"));
    return p;
}

TMD::TMD(ClienteBanco& cliente, QObject* parent)
    : QObject(parent)
    , m_cliente(cliente)
{
}

TMD::~TMD()
{
    try {
        DataModuleDestroy();
    } catch (...) {
        // Shutdown goes on whatever the release did.
    }
}

using namespace Inicio;

// The start-up as its steps, in order; each throws EHalt (refused, the reason logged
// and shown) or the error that stops it.
TMD::AberturaBanco TMD::IniciarAteBanco()
{
    const ConfiguracaoIni ini = LerArquivosIni();
    ConfigurarTerminal(ini);
    Travar();
    IniciarStatus(ini);
    return PrepararBanco(ini);
}

void TMD::ConcluirInicio()
{
    CarregarConfig();
    PassarSomenteLeitura();
    VerificarPlano();
}

TMD::ConfiguracaoIni TMD::LerArquivosIni()
{
    ConfiguracaoIni ini;
    ini.sArquivoIni = PanelSettingsFile();

    if (!IgnorarVerificacaoPasta(Env::arguments())
        && !PastaExecutavelValida(Env::exeDir(), QDir::separator())) {
        RegistrarEvento(QStringLiteral("Início recusado: ") + kMsgPastaInvalida);
        Mensagem(kTituloAtencao, kMsgPastaInvalida, false, true, true);
        throw EHalt {};
    }

    // copied from Windows it may be ZABREL.INI or zabrel.ini
    ini.sZabrelIni = LocalizarSemCaixa(Env::exeDir() + QStringLiteral("Zabrel.Ini"));
    const QString sSecao = QStringLiteral("Configuracoes");
    // A missing file warns in its boxes below; an unreadable one (no right to read
    // it) would give the defaults without a word: both are written down first.
    ini.iErroZabrelIni = FileReadError(ini.sZabrelIni);
    if (ini.iErroZabrelIni != 0)
        RegistrarEvento(TextoArquivoIlegivel(ini.sZabrelIni, ini.iErroZabrelIni)
            + QStringLiteral("; valem os valores padrão (loja 1, servidor e pasta vazios)"));
    const QString sLoja
        = LeIniStr(ini.sZabrelIni, sSecao, QStringLiteral("LojaPadrao"), QStringLiteral("1"));
    try {
        iLojaPadrao = StrToInt(sLoja);
    } catch (const EConvertError&) {
        RegistrarEvento(QStringLiteral("Chave LojaPadrao da seção [%1] de %2 não é um número "
                                       "inteiro: '%3'")
                            .arg(sSecao, ini.sZabrelIni, sLoja));
        throw;
    }
    ini.sServidor = LeIniStr(ini.sZabrelIni, sSecao, QStringLiteral("Servidor"), QString());
    ini.sPathDB = LeIniStr(ini.sZabrelIni, sSecao, QStringLiteral("PathDB"), QString());

    if (!QFileInfo::exists(ini.sArquivoIni)) {
        ini.bConfigurar = true;
        VerificarCriarDir(PanelSettingsDir());
    } else {
        if (const int iErro = FileReadError(ini.sArquivoIni); iErro != 0)
            RegistrarEvento(TextoArquivoIlegivel(ini.sArquivoIni, iErro));
        iPNL_CODIGO = ToInt16(
            StrToIntDef(LeIniStr(ini.sArquivoIni, sSecao, QStringLiteral("Painel"), QString()), 0));
        iTerminal = ToInt16(StrToIntDef(
            LeIniStr(ini.sArquivoIni, sSecao, QStringLiteral("Terminal"), QString()), 0));
        if (iPNL_CODIGO < 1 || iTerminal < 1)
            ini.bConfigurar = true;
    }
    return ini;
}

void TMD::ConfigurarTerminal(const ConfiguracaoIni& ini)
{
    if (ini.bConfigurar
        && !TfrmConfigTerminal::ExibirForm(ini.sArquivoIni, iPNL_CODIGO, iTerminal)) {
        RegistrarEvento(QStringLiteral("Configuração do terminal fechada sem salvar"));
        throw EHalt {};
    }
    recursos = LerRecursos(ini.sArquivoIni);
    for (const QString& aviso : AvisosRecursos(ini.sArquivoIni))
        RegistrarEvento(aviso);
    // What the display server does not allow, once: here, where Tela= is known.
    if (const QString aviso = AvisoServidorGrafico(ServidorGraficoAtual(), recursos.sTela);
        !aviso.isEmpty())
        RegistrarEvento(aviso);
}

void TMD::Travar()
{
    sSistema = kNomePrograma;
    if (!TravarJanela(iTerminal, sSistema, ArqTravamento, QString())) {
        RegistrarEvento(QStringLiteral("Início recusado: ")
            + MsgTerminalEmUso(iTerminal).simplified() + QStringLiteral(" Motivo: ")
            + MotivoFalhaTrava(ArqTravamento));
        Mensagem(kTituloAtencao, MsgTerminalEmUso(iTerminal), false, true, true);
        throw EHalt {};
    }
}

void TMD::IniciarStatus(const ConfiguracaoIni& ini)
{
    IniciarStatusPainel(recursos,
        { QStringLiteral(VPS_VERSAO), iLojaPadrao, iPNL_CODIGO, iTerminal, ini.sServidor,
            CompletarPathDB(ini.sPathDB) + QStringLiteral("Zabrel.fdb") });
}

TMD::AberturaBanco TMD::PrepararBanco(const ConfiguracaoIni& ini)
{
    const CredenciaisBanco credenciais = LerCredenciaisBanco(ini.sZabrelIni);
    OcultarNoRegistro(credenciais.senha);
    ParametrosConexao p;
    p.sBanco = NomeBancoDados(ini.sServidor, CompletarPathDB(ini.sPathDB));
    p.params = { QStringLiteral("user_name=") + credenciais.usuario,
        QStringLiteral("password=") + credenciais.senha };
    p.codePage = credenciais.codePage;
    RegistrarEvento(
        TextoConfiguracao(iLojaPadrao, iPNL_CODIGO, iTerminal, p.sBanco, credenciais, recursos));
    // Without its settings file the name is a guess: waiting cannot help, so no
    // failure is waited out then. A database file that does not exist is not waited
    // out either (ClassificarFalhaAbertura).
    const bool bNomeIncerto = ini.iErroZabrelIni != 0;
    m_sBanco = p.sBanco;
    m_sZabrelIniIlegivel = bNomeIncerto ? ini.sZabrelIni : QString();
    m_iErroZabrelIni = ini.iErroZabrelIni;
    // The GUI thread waits for none of the worker's calls, each of which has the
    // deadline.
    m_cliente.Configurar(p, recursos.iPrazoServidorSegundos);
    return { ini.sServidor, p.sBanco, recursos.bSemOperador && !bNomeIncerto };
}

void TMD::AbrirBanco()
{
    m_cliente.ExecutarEsperando([](ConexaoBanco& c) { c.Abrir(); });
}

void TMD::FalhaAbertura(std::exception_ptr erro)
{
    try {
        std::rethrow_exception(erro);
    } catch (const EIBError& e) {
        // The same box, with a sentence in Portuguese before the engine's text.
        QString texto = TextoFalhaAbertura(e.IBErrorCode(), e.Message());
        if (m_iErroZabrelIni != 0)
            texto = TextoArquivoIlegivel(m_sZabrelIniIlegivel, m_iErroZabrelIni) + QLatin1Char('.')
                + QLatin1Char('\n') + texto;
        RegistrarEvento(
            QStringLiteral("O banco de dados %1 não abriu: %2").arg(m_sBanco, texto.simplified()));
        throw EIBInterBaseError(texto, e.SQLCode(), e.IBErrorCode());
    }
}

namespace
{

// After the registration load: ends the auxiliary transaction and makes the main one
// read-only read-committed.
void TransacoesSomenteLeitura(TIBTransaction& principal, TIBTransaction& aux)
{
    // From here on the panel only reads. An open auxiliary snapshot or a read-write
    // poll transaction would keep the server from collecting old record versions of
    // the whole database for as long as the panel runs (weeks): end the one and make
    // the other read-only read-committed, which the server counts as committed from
    // its start. The poll still sees every call committed before it.
    for (TIBTransaction* t : { &aux, &principal }) {
        try {
            if (t->InTransaction())
                t->Commit();
        } catch (const EIBError&) {
            // A connection lost right now is reported by the first poll, as before.
        }
    }
    if (!principal.Params.contains(QStringLiteral("read")))
        principal.Params.append(QStringLiteral("read"));
}

} // namespace

void TMD::PassarSomenteLeitura()
{
    m_cliente.ExecutarEsperando(
        [](ConexaoBanco& c) { TransacoesSomenteLeitura(c.principal, c.aux); });
    m_cliente.setSomenteLeitura();
}

void TMD::VerificarPlano()
{
    const QString sqlConsulta = MontarSQLConsulta(iLojaPadrao, iPNL_CODIGO);
    try {
        m_cliente.ExecutarEsperando(
            [sqlConsulta](ConexaoBanco& c) { VerificarPlanoConsulta(c.db, sqlConsulta); });
    } catch (const EPrazoBanco& e) {
        RegistrarEvento(QStringLiteral("Não foi possível verificar o plano da consulta do painel: ")
            + e.Message());
    }
}

void TMD::DataModuleDestroy()
{
    DestravarJanela(iTerminal, sSistema, ArqTravamento);
}

namespace
{

// The registration row as read, on whichever thread holds the connection.
struct LinhaCadastro {
    bool bExiste = false;
    QString sImagem, sAlerta, sCor, sAtivo;
    int32_t iQtdeAlerta = 0;
    bool bErroBanco = false;
    int32_t iCodigoErro = 0;
    QString sMensagemErro;
};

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

void TMD::CarregarConfig()
{
    const QString sql = CarregarConfigSQL(iLojaPadrao, iPNL_CODIGO);
    auto lida = std::make_shared<LinhaCadastro>();
    m_cliente.ExecutarEsperando([lida, sql](ConexaoBanco& c) {
        TIBQuery q;
        q.setDatabase(&c.db);
        q.setTransaction(&c.aux);
        q.SQL = sql;
        try {
            q.Open();
        } catch (const EIBInterBaseError& e) {
            lida->bErroBanco = true;
            lida->iCodigoErro = e.IBErrorCode();
            lida->sMensagemErro = e.Message();
            return;
        }
        LerLinhaCadastro(q, *lida);
    });
    const LinhaCadastro linha = *lida;
    // The engine's own text first; the load then reads as no registration.
    if (linha.bErroBanco)
        Boxes::Plain(TextoErroBanco(linha.iCodigoErro, linha.sMensagemErro));

    if (!linha.bExiste) {
        RegistrarEvento(QStringLiteral("Início recusado: ") + kMsgNaoCadastrado);
        Mensagem(kTituloAtencao, kMsgNaoCadastrado, true, true, true);
        throw EHalt {};
    }

    sPNL_IMAGEM = linha.sImagem;
    sPNL_ALERTA = linha.sAlerta;
    iPNL_QTDEALERTA = linha.iQtdeAlerta;
    sPNL_CORFONTETEXTO = linha.sCor;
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

    if (linha.sAtivo == QLatin1String("S"))
        return;

    RegistrarEvento(QStringLiteral("Início recusado: ") + kMsgDesabilitado);
    Mensagem(kTituloAtencao, kMsgDesabilitado, true, true, true);
    throw EHalt {};
}
