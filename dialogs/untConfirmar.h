#pragma once
// The family's yes/no window and the function that asks through it.
#include "dialogs/ZabrelForm.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QTimer;

namespace Ui
{
class TfrmConfirmar;
}

class TfrmConfirmar : public ZabrelForm
{
    Q_OBJECT
public:
    explicit TfrmConfirmar(QWidget* parent = nullptr);
    ~TfrmConfirmar() override;

    void Preparar(const QString& sTexto, bool Expandido);
    // Unanswered for `iSegundos` (by the context's clock, or by the time really
    // passed, whichever says so first), the window closes as "Cancelar". 0: never.
    void LimitarTempo(int iSegundos);

protected:
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    void btnOKClick();
    void btnCancelarClick();

    void VerificarLimite();

    const std::unique_ptr<Ui::TfrmConfirmar> m_ui;
    QTimer* m_tmrLimite = nullptr;
    QDateTime m_limite;
    QElapsedTimer m_decorrido;
    qint64 m_msLimite = 0;
};

// How long the panel without an operator leaves its exit question open.
inline constexpr int kSegundosConfirmacaoSemOperador = 30;

// Asks sTexto (large when Expandido) under the title "Atenção"; true only when the user
// confirms. With iSegundosLimite > 0 a question left unanswered that long closes as
// "Cancelar" (false).
bool Confirmar(const QString& sTexto, bool Expandido, int iSegundosLimite = 0);
