#pragma once
// Anchors: a control keeps its distance to the anchored sides of its parent when the
// parent is resized (left and right: stretches; right only: moves; likewise top and
// bottom). Distances are taken when the anchor is set, so set anchors at design size.
#include <QWidget>

namespace Anchors {
void Set(QWidget* control, Qt::Edges edges);
// Lays the anchored controls of parent out for its current size (done on each resize).
void Apply(QWidget* parent);
} // namespace Anchors
