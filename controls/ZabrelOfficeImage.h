#pragma once
// Picture control of the family: one picture (alpha kept) painted over whatever lies
// below it, with no background of its own. Center and Stretch as the classic
// picture controls have them; clicks are reported through Click().
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QWidget>

// Where a picture of size `imagem` is drawn in a control of size `controle`:
// stretched over the whole control, or at natural size centred (each half truncated
// toward zero), or at natural size at the top-left corner.
QRect PosicaoImagem(QSize controle, QSize imagem, bool center, bool stretch);

class ZabrelOfficeImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Center READ Center WRITE setCenter)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
public:
    explicit ZabrelOfficeImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    // Loads from a file or resource path; an unreadable file clears the picture.
    bool LoadFromFile(const QString& path);
    void Clear() { setPicture(QImage()); }
    bool isEmpty() const { return m_picture.isNull(); }

    bool Center() const { return m_center; }
    void setCenter(bool on);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool on);

    // How many times the picture was scaled for drawing (stretch cache misses).
    int scaleCount() const { return m_scaleCount; }

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QPixmap& pixmapParaDesenho(QSize alvo);

    QImage m_picture;
    QPixmap m_natural; // the picture as it is drawn at natural size
    QPixmap m_escalada; // the picture scaled to m_escalaTamanho
    QSize m_escalaTamanho;
    bool m_center = true;
    bool m_stretch = false;
    bool m_pressionado = false;
    int m_scaleCount = 0;
};
