#pragma once
// TGA pictures as drawing programs write them: run-length coded, grey, colour-mapped
// or without the TGA 2.0 footer. Qt's own reader takes only uncompressed true colour
// with the footer.
#include <QImage>
#include <QString>

// The picture, or a null image when the file is not a TGA picture or is damaged.
QImage LerTga(const QString& caminho);
