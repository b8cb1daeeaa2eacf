#pragma once
// The panel's real tick (poll through the data module, decisions, display refresh) on
// a hidden window, timed over a number of ticks.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

namespace Bench
{

class TickPainel
{
public:
    TickPainel(const QString& banco, const QStringList& params, int32_t loja, int16_t painel);
    ~TickPainel();
    // Runs one tick and the display refresh it asked for.
    void Tick();
    QString Senha1() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Bench
