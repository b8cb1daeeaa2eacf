/*
 * Asks for two numbers and saves them in the Configuracoes section of a settings file. ExibirForm
 * fills the boxes, then either runs the window or takes an answer from Boxes::intercept; both ways
 * save through btSalvarClick, which reads, checks and writes the numbers before it sets mrYes. The
 * caller's numbers change on that result alone. A key passes FormKeyDown first and the box's
 * edtPainelKeyPress after it, because the base form previews keys before the control gets them.
 */
#include "dialogs/untConfigTerminal.h"

#include "common/untFuncoes.h"
#include "dialogs/ConfigTerminalRegras.h"
#include "dialogs/untMensagem.h"
#include "gui/Boxes.h"
#include "gui/ErrorReport.h"
#include "ui_TfrmConfigTerminal.h"

using namespace ConfigTerminalRegras;

TfrmConfigTerminal::TfrmConfigTerminal(QWidget* parent)
    : ZabrelForm(parent)
    , m_ui(new Ui::TfrmConfigTerminal)
{
    m_ui->setupUi(this);
    m_ui->lblMensagem->setText(QStringLiteral("O número deste Painel de Senha e / ou o \r\n"
                                              "número deste Terminal não estão configurados. \r\n"
                                              "Por favor, informe-os logo abaixo."));
    // Polishing applies the style's font first, so that adjustSize measures the text as it will be
    // drawn.
    m_ui->lblMensagem->ensurePolished();
    m_ui->lblMensagem->adjustSize();
    m_ui->Image2->adjustSize();
    for (EditNumero* e : { m_ui->edtPainel, m_ui->edtTerminalTRP })
        e->OnKeyPress = [this](QChar& Key) { edtPainelKeyPress(Key); };
    connect(m_ui->btSalvar, &QAbstractButton::clicked, this, &TfrmConfigTerminal::btSalvarClick);
    connect(m_ui->btFechar, &QAbstractButton::clicked, this, &TfrmConfigTerminal::btFecharClick);
    InstallKeyPreview();
    m_ui->edtPainel->setFocus();
}

TfrmConfigTerminal::~TfrmConfigTerminal() = default;

bool TfrmConfigTerminal::ExibirForm(const QString& Arquivo, int16_t& PNL_CODIGO, int16_t& Terminal)
{
    const auto form = std::make_unique<TfrmConfigTerminal>();
    form->sArquivo = Arquivo;
    // Without a file name there is nowhere to save, so the call ends here with the caller's
    // numbers untouched.
    if (Empty(Arquivo)) {
        Mensagem(QStringLiteral("ATENÇÃO"),
            QStringLiteral("Nome de arquivo inválido para o arquivo de configuração de TRP."),
            false, true, true);
        return false;
    }
    // A number of 0 or less would fail Validar anyway, so the box keeps what the layout gave it.
    if (PNL_CODIGO > 0)
        form->m_ui->edtPainel->setText(QString::number(PNL_CODIGO));
    if (Terminal > 0)
        form->m_ui->edtTerminalTRP->setText(QString::number(Terminal));

    bool saved = false;
    Boxes::Event pedido { Boxes::Kind::ConfigTerminal, form->windowTitle(),
        form->m_ui->lblMensagem->text() };
    pedido.painel = form->m_ui->edtPainel->text();
    pedido.terminal = form->m_ui->edtTerminalTRP->text();
    if (const auto r = Boxes::intercept(pedido)) {
        // Answered without a window: the typed numbers go through the same save.
        if (r->result == ModalResult::mrYes) {
            form->m_ui->edtPainel->setText(r->painel);
            form->m_ui->edtTerminalTRP->setText(r->terminal);
            form->btSalvarClick();
            // A refused or failed save never calls SetModalResult, so the result is still 0 and
            // saved stays false.
            saved = form->result() == ModalResult::mrYes;
        }
    } else {
        saved = form->exec() == ModalResult::mrYes;
    }
    if (saved) {
        PNL_CODIGO = form->iPNL_CODIGO;
        Terminal = form->iTerminal;
    }
    return saved;
}

void TfrmConfigTerminal::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    switch (Key) {
    case Qt::Key_F5:
        // Key is left as it is: if the click ends the window, the base's event filter finds it
        // hidden and delivers the key no further.
        m_ui->btSalvar->Click();
        break;
    case Qt::Key_F7:
        m_ui->btFechar->Click();
        break;
    case Qt::Key_Escape:
        focusNextPrevChild(false); // back to the previous box; never closes
        break;
    default:
        break;
    }
}

void TfrmConfigTerminal::edtPainelKeyPress(QChar& Key)
{
    switch (FiltrarCaractere(Key)) {
    case Caractere::Aceito:
        break;
    case Caractere::ProximoCampo:
        // A null character makes EditNumero swallow the key, so Enter moves the focus and leaves
        // the text alone.
        Key = QChar();
        focusNextPrevChild(true);
        break;
    case Caractere::Descartado:
        Key = QChar();
        break;
    }
}

void TfrmConfigTerminal::btSalvarClick()
{
    // The members are overwritten before the check, so after a refused save they hold the refused
    // numbers.
    iPNL_CODIGO = LerNumero(m_ui->edtPainel->text());
    iTerminal = LerNumero(m_ui->edtTerminalTRP->text());

    const Validacao v = Validar(iPNL_CODIGO, iTerminal);
    if (v != Validacao::Ok) {
        // With its button the message is modal, so the focus moves to the offending box only after
        // the user has closed it.
        Mensagem(QStringLiteral("ATENÇÃO"), MensagemDe(v), true, true, true);
        (v == Validacao::PainelInvalido ? m_ui->edtPainel : m_ui->edtTerminalTRP)->setFocus();
        return;
    }
    try {
        const QString pasta = PastaDoArquivo(sArquivo);
        // A bare file name has no folder part, so there is no folder to create.
        if (!pasta.isEmpty())
            VerificarCriarDir(pasta);
        GrIniStr(sArquivo, QStringLiteral("Configuracoes"), QStringLiteral("Painel"),
            QString::number(iPNL_CODIGO));
        GrIniStr(sArquivo, QStringLiteral("Configuracoes"), QStringLiteral("Terminal"),
            QString::number(iTerminal));
    } catch (...) {
        // reported like any error inside the message loop; the dialog stays open
        HandleException(std::current_exception());
        return;
    }
    // Reached only when both writes returned without an exception, since ExibirForm takes mrYes to
    // mean saved.
    SetModalResult(ModalResult::mrYes);
}

void TfrmConfigTerminal::btFecharClick()
{
    SetModalResult(ModalResult::mrNo);
}
