#pragma once
// The boxes a test's program opens, answered by name and recorded instead of shown.
//
//   CaixasGravadas caixas;                                  // every box: Ok
//   caixas.Responder(Boxes::Kind::Confirmar, Resposta::Confirmar);
//   ... the code opens its boxes ...
//   QCOMPARE(caixas.tipos(), QList { Boxes::Kind::Confirmar });
#include "common/Contexto.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

// The buttons a box is answered with, by their modal results.
enum class Resposta {
    Ok = 1,
    Cancelar = 2,
    Confirmar = 6, // "Sim"
    Recusar = 7, // "Não"
};

// That button's answer, for a test that answers its boxes its own way.
inline Boxes::Answer RespostaDaCaixa(Resposta r)
{
    return Boxes::Answer(int(r));
}
// The numbers dialog closed with that button, these numbers typed first.
inline Boxes::Answer RespostaDaCaixa(Resposta r, const QString& painel, const QString& terminal)
{
    return Boxes::Answer(int(r), painel, terminal);
}

class CaixasGravadas
{
public:
    // Answers the boxes of the context in force from now on (until the context goes).
    void Instalar()
    {
        ContextoAtual().respostaCaixa = [this](const Boxes::Event& e) {
            eventos << e;
            if (aoAbrir)
                aoAbrir(e);
            if (m_reais.contains(e.kind))
                return std::optional<Boxes::Answer>();
            if (!m_emOrdem.isEmpty())
                return std::optional(RespostaDaCaixa(m_emOrdem.takeFirst()));
            return std::optional(RespostaDaCaixa(m_porTipo.value(e.kind, m_resposta)));
        };
    }
    // Every box from now on, unless its kind has its own answer.
    void Responder(Resposta r) { m_resposta = r; }
    // Boxes of that kind from now on.
    void Responder(Boxes::Kind tipo, Resposta r) { m_porTipo.insert(tipo, r); }
    // Boxes of that kind from now on are the real windows (recorded all the same).
    void Mostrar(Boxes::Kind tipo) { m_reais.insert(tipo); }
    // The next boxes, one answer each in turn, before the answers above.
    void ResponderEmOrdem(const QList<Resposta>& respostas) { m_emOrdem = respostas; }

    QList<Boxes::Kind> tipos() const
    {
        QList<Boxes::Kind> l;
        for (const Boxes::Event& e : eventos)
            l << e.kind;
        return l;
    }
    qsizetype size() const { return eventos.size(); }
    bool isEmpty() const { return eventos.isEmpty(); }
    const Boxes::Event& at(qsizetype i) const { return eventos.at(i); }
    const Boxes::Event& first() const { return eventos.first(); }
    const Boxes::Event& last() const { return eventos.last(); }
    void clear() { eventos.clear(); }
    auto begin() const { return eventos.cbegin(); }
    auto end() const { return eventos.cend(); }

    // What was opened, in order.
    QList<Boxes::Event> eventos;
    // Told of each box as it opens, once recorded.
    std::function<void(const Boxes::Event&)> aoAbrir;

private:
    Resposta m_resposta = Resposta::Ok;
    QHash<Boxes::Kind, Resposta> m_porTipo;
    QList<Resposta> m_emOrdem;
    QSet<Boxes::Kind> m_reais;
};
