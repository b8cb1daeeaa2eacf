#pragma once
// Single-line edit box of the family's number fields: typed characters pass through
// OnKeyPress (which may discard one by setting it to 0), the length limit applies to
// what is typed or pasted but not to text set by code, and the text is selected
// whenever the box takes the focus other than by a mouse click.
#include <QLineEdit>
#include <functional>

class EditNumero : public QLineEdit
{
    Q_OBJECT
public:
    explicit EditNumero(QWidget* parent = nullptr);

    std::function<void(QChar& Key)> OnKeyPress;
    int LimiteDigitacao() const { return m_limite; }
    void setLimiteDigitacao(int n) { m_limite = n; }

    // Pastes from the clipboard as much as fits under the limit.
    void ColarLimitado();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void InserirLimitado(const QString& s);
    int m_limite = 2;
};
