#pragma once
#include <QSize>

// Size of the primary screen in pixels (Contexto::tamanhoTela when a context sets it).
QSize TamanhoTela();
