#include "dialogs/untMensagem.h"

#include "common/untFuncoes.h"
#include "dialogs/Anchors.h"
#include "gui/Boxes.h"
#include "ui_TfrmMensagem.h"

#include <QPointer>

namespace
{
// The window left open by a call without button: the next call reuses it, a call with
// Apresentar false takes it down.
TfrmMensagem*& janelaSemBotao()
{
    static TfrmMensagem* janela = nullptr;
    return janela;
}
} // namespace

TfrmMensagem::TfrmMensagem(QWidget* parent)
    : ZabrelForm(parent)
    , m_ui(new Ui::TfrmMensagem)
{
    m_ui->setupUi(this);
    Anchors::SetMessageFrame(m_ui.get());
    connect(m_ui->btnOK, &QAbstractButton::clicked, this, &TfrmMensagem::btnOKClick);
    InstallKeyPreview();
}

TfrmMensagem::~TfrmMensagem() = default;

void TfrmMensagem::Preparar(const QString& sTitulo, const QString& sMensagem, bool Expandido)
{
    m_ui->lblTitulo->setText(QStringLiteral("  ") + sTitulo);
    m_ui->lblTitulo->ensurePolished(); // measure with the layout's font
    m_ui->lblTitulo->adjustSize(); // keeps its left edge, grows to the right
    m_ui->lbMensagem->setVisible(!Expandido);
    m_ui->lbExpandido->setVisible(Expandido);
    (Expandido ? m_ui->lbExpandido : m_ui->lbMensagem)->setText(QuebrasDeLinha(sMensagem));
}

void TfrmMensagem::SetBotao(bool Botao)
{
    m_ui->btnOK->setVisible(Botao);
    resize(width(), Botao ? 235 : 185);
    Anchors::Apply(this);
}

void TfrmMensagem::btnOKClick()
{
    Close();
    SetModalResult(ModalResult::mrYes);
}

void TfrmMensagem::FormKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (m_ui->btnOK->isHidden()) {
        Key = 0; // without its button the window takes no key at all
        return;
    }
    if (Key == Qt::Key_Escape)
        Close();
}

bool TfrmMensagem::FormCloseQuery()
{
    // Without its button only the caller takes the window down.
    return !m_ui->btnOK->isHidden();
}

void Mensagem(
    const QString& sTitulo, const QString& sMensagem, bool Expandido, bool Botao, bool Apresentar)
{
    if (!Apresentar) {
        if (TfrmMensagem* f = janelaSemBotao()) {
            janelaSemBotao() = nullptr;
            delete f;
        }
        return;
    }
    if (Boxes::intercept({ Boxes::Kind::Mensagem, sTitulo, sMensagem, Expandido }))
        return;

    if (!janelaSemBotao())
        janelaSemBotao() = new TfrmMensagem;
    TfrmMensagem* f = janelaSemBotao();
    f->Preparar(sTitulo, sMensagem, Expandido);
    f->SetBotao(Botao);
    if (Botao) {
        // a window left open without button becomes the modal one
        if (f->isVisible())
            f->hide();
        const QPointer<TfrmMensagem> guard(f);
        f->exec();
        if (janelaSemBotao() == f)
            janelaSemBotao() = nullptr;
        delete guard.data(); // a call with Apresentar false may have taken it down already
        return;
    }
    f->show();
    f->repaint();
}
