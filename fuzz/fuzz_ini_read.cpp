// Any bytes as a profile file: the look-ups of every name the programs read, plus one
// name from the input, must return a bounded single-line value or nothing; the code
// page decoding must give every byte back.
#include "FuzzSupport.h"
#include "common/IniFile.h"
#include "common/Recursos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <utility>

namespace
{

void VerificarValor(const std::optional<QString>& v)
{
    if (!v)
        return;
    if (v->size() > IniFile::kMaxValueLength)
        Fuzz::Falha("value longer than the profile buffer", *v);
    if (v->contains(u'\n'))
        Fuzz::Falha("value spans lines", *v);
}

QString ArquivoTemporario()
{
    // memory-backed when the machine has it: rewriting a file on a disk file system
    // flushes it on every close
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm/vps-fuzz-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/vps-fuzz-XXXXXX"));
    return dir.filePath(QStringLiteral("VornPainelSenha.Ini"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider fdp(data, size);
    const QString secao = Fuzz::Texto(fdp, 24);
    const QString chave = Fuzz::Texto(fdp, 24);
    const std::string resto = fdp.ConsumeRemainingBytesAsString();
    const QByteArray conteudo(resto.data(), static_cast<qsizetype>(resto.size()));

    VerificarValor(IniFile::findValue(conteudo, secao, chave));
    static const std::array<std::pair<const char*, const char*>, 9> nomes { {
        { "Configuracoes", "LojaPadrao" },
        { "Configuracoes", "Servidor" },
        { "Configuracoes", "PathDB" },
        { "BancoDados", "Usuario" },
        { "BancoDados", "Senha" },
        { "BancoDados", "CodePage" },
        { "Configuracoes", "Painel" },
        { "Configuracoes", "Terminal" },
        { "Recursos", "SemOperador" },
    } };
    for (const auto& [s, k] : nomes)
        VerificarValor(IniFile::findValue(conteudo, QLatin1String(s), QLatin1String(k)));

    if (IniFile::encodeCp1252(IniFile::decodeCp1252(conteudo)) != conteudo)
        Fuzz::Falha("code page bytes do not round-trip");

    // the file-level reads the panel does at start
    const QString caminho = ArquivoTemporario();
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fuzz::Falha("temporary file");
    f.write(conteudo);
    f.close();
    const QString lido = IniFile::read(caminho, secao, chave, QStringLiteral("<padrão>"));
    const auto esperado = IniFile::findValue(conteudo, secao, chave);
    if (lido != esperado.value_or(QStringLiteral("<padrão>")))
        Fuzz::Falha("file read differs from content read", lido);
    const Recursos r = LerRecursos(caminho);
    if (r.iDestaqueSegundos < 1 || r.iDestaqueSegundos > 60)
        Fuzz::Falha("highlight time out of range");
    return 0;
}
