#pragma once
// The family's message window and the function that shows it.
#include "dialogs/ZabrelForm.h"

#include <QString>
#include <memory>

namespace Ui
{
class TfrmMensagem;
}

class TfrmMensagem : public ZabrelForm
{
    Q_OBJECT
public:
    explicit TfrmMensagem(QWidget* parent = nullptr);
    ~TfrmMensagem() override;

    // Title strip text ("  " + title), the label of the chosen size, the button strip.
    void Preparar(const QString& sTitulo, const QString& sMensagem, bool Expandido);
    // Hides or shows the OK button and sets the window height (235 with, 185 without).
    void SetBotao(bool Botao);

protected:
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    bool FormCloseQuery() override;

private:
    void btnOKClick();

    const std::unique_ptr<Ui::TfrmMensagem> m_ui;
};

// Shows sMensagem titled "  " + sTitulo (large text when Expandido). With Botao the
// window is modal with its OK button; without, it is left open (and reused by the next
// call) while the caller goes on. Apresentar false only takes an open window down.
void Mensagem(
    const QString& sTitulo, const QString& sMensagem, bool Expandido, bool Botao, bool Apresentar);
