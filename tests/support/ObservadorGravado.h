#pragma once
// A watcher of the panel that records what it hears: sound problems, calls announced,
// the strip's changes ("-" when it hides).
#include "panel/ObservadorPainel.h"

#include <QStringList>

class ObservadorGravado : public ObservadorNulo
{
public:
    int problemasAlerta = 0;
    int chamadasExibidas = 0;
    QStringList faixas;
    void ProblemaAlerta() override { ++problemasAlerta; }
    void ChamadaExibida() override { ++chamadasExibidas; }
    void FaixaMudou(const QString& sTexto, bool bVisivel) override
    {
        faixas << (bVisivel ? sTexto : QStringLiteral("-"));
    }
};
