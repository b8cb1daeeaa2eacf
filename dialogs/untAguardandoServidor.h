#pragma once
// The full-screen waiting display of a panel started before its database server:
// what it waits for, when it tries again, and why the last try failed. It also takes
// the panel's two-corner exit gesture, so staff can close it the same way.
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class TfrmAguardandoServidor;
}

class TfrmAguardandoServidor : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAguardandoServidor(QWidget* parent = nullptr);
    ~TfrmAguardandoServidor() override;

    // Server and database shown; never the login.
    void Preparar(const QString& sServidor, const QString& sBanco);
    void MostrarContagem(const QString& sContagem);
    void MostrarMotivo(const QString& sMotivo);

    // The texts on screen, top to bottom (tests read them).
    QStringList Textos() const;

signals:
    // The top-left corner and then the top-right corner were clicked (a click on the
    // right one alone disarms, as on the panel).
    void SaidaPedida();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void AjustarFontes(QSize janela);

    const std::unique_ptr<Ui::TfrmAguardandoServidor> m_ui;
    bool m_bSairArmado = false;
};

// Which corner area of the exit gesture a click at (x, y) in a window of `janela`
// hits: 1 top-left, 2 top-right, 0 neither. The areas are those of the panel.
int CantoSaida(int x, int y, QSize janela);
