#pragma once
// Keeps the drawing of large labels as pictures: a text of several hundred pixels is
// drawn from its outlines, which at 4K costs tens of milliseconds per repaint. Each
// watched label is drawn once per change of its text, font, colours or size, and every
// repaint then copies the picture.
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>

class QLabel;

class CacheTextoRotulo : public QObject
{
    Q_OBJECT
public:
    explicit CacheTextoRotulo(QObject* parent = nullptr);
    // Watches `l`. Event filters installed on it afterwards run before this one, so
    // what they paint under the text stays under it.
    void Observar(QLabel* l);
    // How many times a label was drawn anew (a repaint with nothing changed costs none).
    int desenhos() const { return m_iDesenhos; }

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    struct Entrada {
        QString chave;
        QPixmap imagem;
    };
    QString Chave(const QLabel* l) const;

    QHash<const QLabel*, Entrada> m_cache;
    int m_iDesenhos = 0;
};
