#pragma once
// A speaker for tests: remembers what it was asked to say and whether it was stopped.
#include "platform/Locutor.h"

#include <QStringList>

class FakeLocutor final : public Locutor
{
public:
    void falar(const QString& texto) override
    {
        m_falas << texto;
        m_falando = true;
    }
    void parar() override
    {
        if (m_falando)
            ++m_interrupcoes;
        m_falando = false;
    }
    bool falando() const override { return m_falando; }

    // The sentence being read ends by itself.
    void terminar() { m_falando = false; }
    const QStringList& falas() const { return m_falas; }
    int interrupcoes() const { return m_interrupcoes; }

private:
    QStringList m_falas;
    bool m_falando = false;
    int m_interrupcoes = 0;
};
