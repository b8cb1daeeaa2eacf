#include "panel/OrigemConsulta.h"

QString TextoServidorNaoRespondeu(int iSegundos)
{
    return QStringLiteral("O servidor do banco de dados não respondeu em %1 segundos.").arg(iSegundos);
}
