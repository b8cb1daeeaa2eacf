#include "panel/Destaque.h"

PlanoDestaque DecidirDestaque(const QDateTime& inicio, const QDateTime& agora, int segundos)
{
    PlanoDestaque p;
    if (!inicio.isValid() || !agora.isValid())
        return p;
    const qint64 decorrido = inicio.msecsTo(agora);
    if (decorrido < 0 || decorrido >= qint64(segundos) * 1000)
        return p;
    p.bAtivo = true;
    p.aparencia = decorrido % kPeriodoPiscaMs < kInvertidoMs ? Aparencia::Invertida
                                                            : Aparencia::Normal;
    return p;
}

QColor CorContraste(const QColor& fundo)
{
    // Relative luminance with the usual weights, on the 0-255 scale.
    const int luz = (fundo.red() * 299 + fundo.green() * 587 + fundo.blue() * 114) / 1000;
    return luz >= 128 ? QColor(Qt::black) : QColor(Qt::white);
}
