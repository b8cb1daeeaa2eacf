// Write-then-read over any file: setting one value either refuses cleanly or reads
// back exactly that value, and every other value of the file reads as before.
#include "FuzzSupport.h"
#include "common/Exceptions.h"
#include "common/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const QString secao = Fuzz::Texto(fdp, 24);
    const QString chave = Fuzz::Texto(fdp, 24);
    const QString valor = Fuzz::Texto(fdp, 3000);
    const QString outraSecao = Fuzz::Texto(fdp, 24);
    const QString outraChave = Fuzz::Texto(fdp, 24);
    const std::string resto = fdp.ConsumeRemainingBytesAsString();
    const QByteArray antes(resto.data(), static_cast<qsizetype>(resto.size()));

    QByteArray depois;
    try {
        depois = IniFile::setValue(antes, secao, chave, valor);
    } catch (const EInOutError&) {
        return 0; // a clean refusal
    }
    const auto lido = IniFile::findValue(depois, secao, chave);
    if (!lido)
        Fuzz::Falha("written value not found", secao + u'/' + chave);
    if (*lido != valor)
        Fuzz::Falha("written value reads back different", valor + u'|' + *lido);

    const bool mesma = outraSecao.compare(secao, Qt::CaseInsensitive) == 0
        && outraChave.compare(chave, Qt::CaseInsensitive) == 0;
    if (!mesma
        && IniFile::findValue(antes, outraSecao, outraChave)
            != IniFile::findValue(depois, outraSecao, outraChave))
        Fuzz::Falha("another value changed", outraSecao + u'/' + outraChave);

    // writing the same value again leaves the file as it is
    if (IniFile::setValue(depois, secao, chave, valor) != depois)
        Fuzz::Falha("second write changed the file", valor);
    return 0;
}
