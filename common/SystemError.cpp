/*
 * Turns errno values into Portuguese texts and finds the errno that keeps a file from being read,
 * by actually opening and closing it.
 */
#include "common/SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

QString SystemErrorText(int errnoCode)
{
    switch (errnoCode) {
    case 0:
        return QString();
    case EPERM:
        return QStringLiteral("Operação não permitida");
    case ENOENT:
        return QStringLiteral("Arquivo ou diretório inexistente");
    case EIO:
        return QStringLiteral("Erro de entrada/saída");
    case EACCES:
        return QStringLiteral("Permissão negada");
    case EBUSY:
        return QStringLiteral("Dispositivo ou recurso está ocupado");
    case EEXIST:
        return QStringLiteral("Arquivo existe");
    case ENOTDIR:
        return QStringLiteral("Não é um diretório");
    case EISDIR:
        return QStringLiteral("É um diretório");
    case EMFILE:
        return QStringLiteral("Arquivos abertos demais");
    case ENOSPC:
        return QStringLiteral("Não há espaço disponível no dispositivo");
    case EROFS:
        return QStringLiteral("Sistema de arquivos somente para leitura");
    case ENAMETOOLONG:
        return QStringLiteral("Nome de arquivo muito longo");
#ifdef ELOOP
    case ELOOP:
        return QStringLiteral("Número excessivo de níveis de links simbólicos");
#endif
#ifdef EAGAIN
    case EAGAIN:
        return QStringLiteral("Recurso temporariamente indisponível");
#endif
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("Cota de disco excedida");
#endif
    default:
        break;
    }
    // strerror answers in the C library's locale encoding, hence the conversion from local 8-bit
    // text.
    return QString::fromLocal8Bit(std::strerror(errnoCode));
}

int FileReadError(const QString& path)
{
    if (path.isEmpty())
        return ENOENT;
    const QFileInfo info(path);
    // Checked before opening, because on Linux fopen can open a folder for reading and the failure
    // would only show at the first read.
    if (info.isDir())
        return EISDIR;
    // Cleared so that an older error is not taken for this one.
    errno = 0;
#ifdef _WIN32
    FILE* f = _wfopen(reinterpret_cast<const wchar_t*>(path.utf16()), L"rb");
#else
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
#endif
    // A failure that set no errno becomes EIO, as 0 would tell the caller that the file is
    // readable.
    if (f == nullptr)
        return errno != 0 ? errno : EIO;
    std::fclose(f);
    return 0;
}
