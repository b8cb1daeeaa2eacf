/*
 * Gives the screen size from the context's function when set, else from Qt; without a GUI
 * application it is invalid.
 */
#include "gui/Tela.h"

#include "common/Contexto.h"

#include <QGuiApplication>
#include <QScreen>

QSize TamanhoTela()
{
    if (const auto& f = ContextoAtual().tamanhoTela)
        return f();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}
