#pragma once
// Anchors: a control keeps its distance to the anchored sides of its parent when the
// parent is resized (left and right: stretches; right only: moves; likewise top and
// bottom). Distances are taken when the anchor is set, so set anchors at design size.
#include <QWidget>

namespace Anchors
{
void Set(QWidget* control, Qt::Edges edges);
// Lays the anchored controls of parent out for its current size (done on each resize).
void Apply(QWidget* parent);

// The frame shared by the message and confirmation windows: title strip, message
// panel with its two labels, and the button strip.
template <class Form> void SetMessageFrame(Form* ui)
{
    Set(ui->pnlBgLabelPrincipal, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    Set(ui->lblTitulo, Qt::LeftEdge | Qt::TopEdge);
    Set(ui->pnlBgMensagem, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    Set(ui->lbExpandido, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    Set(ui->lbMensagem, Qt::LeftEdge | Qt::TopEdge);
    Set(ui->pnlBgBotoes, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    Set(ui->btnOK, Qt::BottomEdge);
}
} // namespace Anchors
