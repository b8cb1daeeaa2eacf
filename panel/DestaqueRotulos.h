#pragma once
// The highlight of a new call as the window draws it: the big number and its name
// line blink between their normal look and an inverted one for the first seconds
// (the decision of each moment is in Destaque.h). The block is painted under the
// text from an event filter on the two labels, which must see their paints before
// any other filter (FiltrarPorUltimo).
#include <QDateTime>
#include <QObject>
#include <QPalette>
#include <functional>

class QLabel;
class QTimer;

class DestaqueRotulos : public QObject
{
    Q_OBJECT
public:
    using Relogio = std::function<QDateTime()>;

    // `relogio` tells the time of each look.
    DestaqueRotulos(QLabel* numero, QLabel* nome, Relogio relogio, QObject* parent = nullptr);

    // From now, for `iSegundos`; a highlight under way starts again.
    void Destacar(int iSegundos);
    // Installs the filter again, so that it runs before filters installed since (the
    // last one installed runs first).
    void FiltrarPorUltimo();

protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void Atualizar();
    void AplicarAparencia(bool invertida);

    QLabel* m_numero;
    QLabel* m_nome;
    Relogio m_relogio;
    QTimer* m_pisca = nullptr;
    QDateTime m_inicio;
    int m_iSegundos = 0;
    bool m_invertida = false;
    QPalette m_paletaNumero;
    QPalette m_paletaNome;
};
