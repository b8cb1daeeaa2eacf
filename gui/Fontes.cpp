/*
 * Registers condensed substitutes for a missing face once; later calls find the list filled and
 * still return true.
 */
#include "gui/Fontes.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

bool SubstituirFonteAusente(const QString& face)
{
    if (QFontDatabase::hasFamily(face))
        return false;
    if (QFont::substitutes(face).isEmpty())
        QFont::insertSubstitutions(face,
            { QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow") });
    return true;
}
