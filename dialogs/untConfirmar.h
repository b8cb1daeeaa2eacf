#pragma once
// The family's yes/no window and the function that asks through it.
#include "dialogs/ZabrelForm.h"

#include <QString>
#include <memory>

namespace Ui {
class TfrmConfirmar;
}

class TfrmConfirmar : public ZabrelForm {
    Q_OBJECT
public:
    explicit TfrmConfirmar(QWidget* parent = nullptr);
    ~TfrmConfirmar() override;

    void Preparar(const QString& sTexto, bool Expandido);

protected:
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    void btnOKClick();
    void btnCancelarClick();

    const std::unique_ptr<Ui::TfrmConfirmar> m_ui;
};


// Asks sTexto (large when Expandido) under the title "Atenção"; true only when the user
// confirms.
bool Confirmar(const QString& sTexto, bool Expandido);
