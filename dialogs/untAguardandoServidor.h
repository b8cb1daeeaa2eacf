#pragma once
// The full-screen waiting display of a panel started before its database server. It
// faces the shop's customers: a short title, large, on one line; below, one small
// line for a technician (server, reason, next try), never the database's path. It
// also takes the panel's two-corner exit gesture, so staff can close it the same way.
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

namespace Ui
{
class TfrmAguardandoServidor;
}

class TfrmAguardandoServidor : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmAguardandoServidor(QWidget* parent = nullptr);
    ~TfrmAguardandoServidor() override;

    // The server goes on the technician's line; the database (with its path) and the
    // login are never shown.
    void Preparar(const QString& sServidor, const QString& sBanco);
    void MostrarContagem(const QString& sContagem);
    void MostrarMotivo(const QString& sMotivo);

    // The texts on screen, top to bottom: the title and the technician's line.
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
    void AtualizarTecnico();

    const std::unique_ptr<Ui::TfrmAguardandoServidor> m_ui;
    bool m_bSairArmado = false;
    QString m_sServidor;
    QString m_sMotivo;
    QString m_sContagem;
};

// Which corner area of the exit gesture a click at (x, y) in a window of `janela`
// hits: 1 top-left, 2 top-right, 0 neither. The areas are those of the panel.
int CantoSaida(int x, int y, QSize janela);
