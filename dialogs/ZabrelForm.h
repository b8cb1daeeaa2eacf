#pragma once
// Base of the family's dialogs: a borderless window centred on the screen whose key
// handler (FormKeyDown) sees each key before the focused control ("key preview"), and
// which ends with the platform's modal results (none 0, cancel 2, yes 6, no 7).
#include <QDialog>

namespace ModalResult
{
constexpr int mrNone = 0;
constexpr int mrCancel = 2;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
} // namespace ModalResult

class ZabrelForm : public QDialog
{
    Q_OBJECT
public:
    explicit ZabrelForm(QWidget* parent = nullptr);

    // Closing a window sets the cancel result; a handler that closes and then sets
    // its own result wins, as the result is read when the modal loop returns.
    void Close() { close(); }
    void SetModalResult(int r) { done(r); }

    // Moves the window to the centre of the screen.
    void CentrarNaTela();

protected:
    // Key preview. Setting Key to 0 discards the key; it then reaches no control.
    virtual void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // False keeps the window open when it is asked to close (Alt+F4, the windowing system).
    virtual bool FormCloseQuery() { return true; }

    // Installs the key preview on the window and every control it holds; call once the
    // controls exist.
    void InstallKeyPreview();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

public:
    void setVisible(bool visible) override;

private:
    // Under Wayland, the active window becomes the one this window is shown over.
    void NomearJanelaDona();

    bool m_delivering = false;
};
