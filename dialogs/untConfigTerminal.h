#pragma once
// The dialog that asks for this panel's number and terminal number and saves both in
// the panel settings file.
#include "dialogs/ZabrelForm.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace Ui
{
class TfrmConfigTerminal;
}

class TfrmConfigTerminal : public ZabrelForm
{
    Q_OBJECT
public:
    explicit TfrmConfigTerminal(QWidget* parent = nullptr);
    ~TfrmConfigTerminal() override;

    // Shows the dialog for the settings file Arquivo with the current numbers (shown
    // when above 0). True when the user saved; only then are PNL_CODIGO and Terminal
    // given the saved numbers.
    static bool ExibirForm(const QString& Arquivo, int16_t& PNL_CODIGO, int16_t& Terminal);

    // The numbers taken from the boxes at the last save attempt.
    int16_t painelLido() const { return iPNL_CODIGO; }
    int16_t terminalLido() const { return iTerminal; }

protected:
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    void edtPainelKeyPress(QChar& Key);
    void btSalvarClick();
    void btFecharClick();

    const std::unique_ptr<Ui::TfrmConfigTerminal> m_ui;
    int16_t iPNL_CODIGO = 0;
    int16_t iTerminal = 0;
    QString sArquivo; // the settings file the numbers are saved in
};
