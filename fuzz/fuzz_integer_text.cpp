// Integer text, strict and lenient: both forms agree with the parser, the strict one
// fails only with its conversion message, and what is accepted matches an independent
// reading of the same text.
#include "FuzzSupport.h"
#include "common/Exceptions.h"
#include "common/IntegerText.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const int32_t padrao = fdp.ConsumeIntegral<int32_t>();
    const QString texto = Fuzz::Texto(fdp, 64);

    const std::optional<int32_t> v = ParseIntegerText(texto);
    if (StrToIntDef(texto, padrao) != v.value_or(padrao))
        Fuzz::Falha("lenient form disagrees", texto);
    try {
        const int32_t s = StrToInt(texto);
        if (!v || s != *v)
            Fuzz::Falha("strict form accepted what the parser refused", texto);
    } catch (const EConvertError& e) {
        if (v)
            Fuzz::Falha("strict form refused a valid text", texto);
        if (e.Message() != QStringLiteral("'%1' is not a valid integer value").arg(texto))
            Fuzz::Falha("strict form message", e.Message());
    }

    // an independent reading: QString's own conversions on the grammar's pieces (\z: a
    // final line feed is not allowed to hide behind $)
    static const QRegularExpression dec(QStringLiteral("^ *([+-]?)([0-9]+)\\z"));
    static const QRegularExpression hex(
        QStringLiteral("^ *([+-]?)(?:\\$|x|X|0x|0X)([0-9A-Fa-f]+)\\z"));
    if (const auto m = dec.match(texto); m.hasMatch()) {
        bool ok = false;
        const qlonglong n = (m.captured(1) + m.captured(2)).toLongLong(&ok);
        const bool cabe = ok && n >= INT32_MIN && n <= INT32_MAX;
        if (cabe != v.has_value() || (cabe && *v != n))
            Fuzz::Falha("decimal reading differs", texto);
    } else if (const auto h = hex.match(texto); h.hasMatch()) {
        bool ok = false;
        const qulonglong n = h.captured(2).toULongLong(&ok, 16);
        const bool cabe = ok && n <= 0xFFFFFFFFull;
        uint32_t p = static_cast<uint32_t>(n);
        if (h.captured(1) == QLatin1String("-"))
            p = 0u - p;
        if (cabe != v.has_value() || (cabe && static_cast<uint32_t>(*v) != p))
            Fuzz::Falha("hex reading differs", texto);
    } else if (v) {
        Fuzz::Falha("accepted text outside the grammar", texto);
    }
    return 0;
}
