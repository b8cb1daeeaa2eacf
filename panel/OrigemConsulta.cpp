#include "panel/OrigemConsulta.h"

QString TextoServidorNaoRespondeu(int iSegundos)
{
    return QStringLiteral("O servidor do banco de dados não respondeu em %1 %2.")
        .arg(iSegundos)
        .arg(iSegundos == 1 ? QStringLiteral("segundo") : QStringLiteral("segundos"));
}
