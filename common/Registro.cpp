/*
 * Writes events as timestamped lines to stderr and, once a path is set, to a log file with a size
 * cap. One state shared by the whole process holds the path, the open file, the waiting lines and
 * the texts to mask; the public functions touch it under its mutex, and the helpers count on their
 * caller holding it. Setting a path opens nothing: the next event does, and while opening fails,
 * lines wait in memory.
 */
#include "common/Registro.h"

#include <QByteArrayList>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <cstdio>

namespace
{

constexpr qsizetype kMaxLinhasEspera = 500;
constexpr qsizetype kMinOculto = 4;

struct Registro {
    QMutex mutex;
    QString caminho;
    qint64 limite = kLimiteRegistroPadrao;
    QFile arquivo;
    QByteArrayList espera;
    QStringList ocultos;
};

Registro& registro()
{
    static Registro r;
    return r;
}

bool abrir(Registro& r)
{
    if (r.arquivo.isOpen())
        return true;
    r.arquivo.setFileName(r.caminho);
    return r.arquivo.open(QIODevice::WriteOnly | QIODevice::Append);
}

// Moves the full file aside and starts an empty one.
void rodar(Registro& r)
{
    r.arquivo.close();
    const QString anterior = r.caminho + QStringLiteral(".1");
    // QFile::rename does not overwrite, so the older copy must go first; one previous file is
    // kept.
    QFile::remove(anterior);
    if (!QFile::rename(r.caminho, anterior))
        QFile::remove(r.caminho); // keeps the cap even when the rename is refused
    abrir(r);
}

void gravar(Registro& r, const QByteArray& linha)
{
    if (RodarRegistro(r.arquivo.size(), linha.size(), r.limite))
        rodar(r);
    if (r.arquivo.isOpen()) {
        r.arquivo.write(linha);
        r.arquivo.flush();
    }
}

} // namespace

bool RodarRegistro(qint64 iTamanhoAtual, qint64 iTamanhoLinha, qint64 iLimite)
{
    // An empty file is never rotated, so a line longer than the limit is still written. With a
    // limit of 100, 90 + 10 bytes stay and 90 + 11 rotate.
    return iTamanhoAtual > 0 && iTamanhoAtual + iTamanhoLinha > iLimite;
}

void RegistrarEvento(const QString& texto)
{
    Registro& r = registro();
    QMutexLocker trava(&r.mutex);
    // Masked before any output, so stderr, the waiting lines and the file get the same text.
    QString limpo = texto;
    for (const QString& s : std::as_const(r.ocultos))
        limpo.replace(s, QStringLiteral("***"));
    const QByteArray linha
        = (QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + limpo
            + QLatin1Char('\n'))
              .toUtf8();
    std::fwrite(linha.constData(), 1, size_t(linha.size()), stderr);
    std::fflush(stderr);

    if (r.caminho.isEmpty())
        return;
    if (!abrir(r)) {
        // Once the queue is full the newest lines are dropped from it; stderr already has them.
        if (r.espera.size() < kMaxLinhasEspera)
            r.espera.append(linha);
        return;
    }
    // Waiting lines go first, so the file keeps the order of events.
    for (const QByteArray& l : std::as_const(r.espera))
        gravar(r, l);
    r.espera.clear();
    gravar(r, linha);
}

void AbrirArquivoRegistro(const QString& arquivo, qint64 iLimiteBytes)
{
    Registro& r = registro();
    QMutexLocker trava(&r.mutex);
    // Closing makes the next event open the new path; lines still waiting will go there.
    r.arquivo.close();
    r.caminho = arquivo;
    r.limite = iLimiteBytes;
}

void FecharArquivoRegistro()
{
    Registro& r = registro();
    QMutexLocker trava(&r.mutex);
    r.arquivo.close();
    r.caminho.clear();
    r.espera.clear();
}

void OcultarNoRegistro(const QString& segredo)
{
    // Very short texts would blot out ordinary words and numbers of every line.
    if (segredo.size() < kMinOculto)
        return;
    Registro& r = registro();
    QMutexLocker trava(&r.mutex);
    if (!r.ocultos.contains(segredo))
        r.ocultos.append(segredo);
}

void EsquecerOcultos()
{
    Registro& r = registro();
    QMutexLocker trava(&r.mutex);
    r.ocultos.clear();
}
