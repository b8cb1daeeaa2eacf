#pragma once
// The one wrapper through which every modal box of the program goes, so that tests
// can answer boxes without a user (Contexto::respostaCaixa, common/Contexto.h).
// Without an answer the real windows are shown.
#include "common/Contexto.h"

#include <QString>

namespace Boxes
{

// The platform boxes.
void Warning(const QString& text);
void Plain(const QString& text);
// Error box: stop icon, application title, text with AddFullStop applied.
void Error(const QString& message);

// Shows the real platform box for an event (no answer asked).
void ShowReal(const Event& event);
// Lets code below the GUI layer show platform boxes (Contexto::exibirCaixa).
void InstallRealBoxes();

} // namespace Boxes
