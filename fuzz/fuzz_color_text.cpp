// Colour text: a colour read from any text is refused with the conversion message or
// written back to text that reads as the same colour.
#include "FuzzSupport.h"
#include "common/ColorText.h"
#include "common/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const QString texto = Fuzz::Texto(fdp, 64);
    TColor c = 0;
    try {
        c = StringToColor(texto);
    } catch (const EConvertError& e) {
        if (e.Message() != QStringLiteral("'%1' is not a valid integer value").arg(texto))
            Fuzz::Falha("colour refusal message", e.Message());
        return 0;
    }
    const QString escrito = ColorToString(c);
    try {
        if (StringToColor(escrito) != c)
            Fuzz::Falha("colour does not round-trip", texto + u'|' + escrito);
    } catch (const EConvertError&) {
        Fuzz::Falha("written colour is refused", escrito);
    }
    return 0;
}
