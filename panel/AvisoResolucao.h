#pragma once
// The warning of a screen below the design's size. With an operator it is a box to
// click; an unattended panel (no one to click it) writes it to the log and starts.
#include <QSize>
#include <QString>

// Below 1366 x 768 in either direction.
bool ResolucaoInsuficiente(QSize tela);

// The warning's text, as the box shows it.
QString TextoResolucaoInsuficiente();

// Nothing for a screen large enough; else the box, or with `semOperador` a log line
// naming the size.
void AvisarResolucao(QSize tela, bool semOperador);
