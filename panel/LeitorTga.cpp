#include "panel/LeitorTga.h"

#include <QFile>
#include <QImageReader>
#include <climits>

// Only the TGA decoder of stb_image, compiled here: no other format can slip in.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace
{

constexpr int kCabecalho = 18;

// The TGA header fields that tell a TGA file apart from every other format the
// decoder knows (they all begin with a signature that fails these tests), and the
// size it announces.
bool CabecalhoTga(const QByteArray& b, int& largura, int& altura)
{
    if (b.size() < kCabecalho)
        return false;
    const auto u = [&b](int i) { return static_cast<unsigned char>(b[i]); };
    const int mapa = u(1);
    const int tipo = u(2);
    const int bits = u(16);
    const bool tipoValido
        = tipo == 1 || tipo == 2 || tipo == 3 || tipo == 9 || tipo == 10 || tipo == 11;
    const bool comMapa = tipo == 1 || tipo == 9;
    if (!tipoValido || mapa > 1 || comMapa != (mapa == 1))
        return false;
    if (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return false;
    largura = u(12) | (u(13) << 8);
    altura = u(14) | (u(15) << 8);
    return largura > 0 && altura > 0;
}

void LiberarPixels(void* pixels)
{
    stbi_image_free(pixels);
}

} // namespace

QImage LerTga(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = arquivo.readAll();
    int largura = 0;
    int altura = 0;
    if (!CabecalhoTga(bytes, largura, altura) || bytes.size() > INT_MAX)
        return {};
    // a few run-length bytes can announce a huge picture: the same memory limit as
    // Qt's readers
    const qint64 limite = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limite > 0 && qint64(largura) * altura * 4 > limite)
        return {};

    int w = 0;
    int h = 0;
    int canais = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.constData()),
        static_cast<int>(bytes.size()), &w, &h, &canais, 4);
    if (!pixels)
        return {};
    const QImage lida(
        pixels, w, h, qsizetype(w) * 4, QImage::Format_RGBA8888, LiberarPixels, pixels);
    return lida.convertToFormat(QImage::Format_ARGB32);
}
