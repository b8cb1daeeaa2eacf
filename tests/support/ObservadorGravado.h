#pragma once
// A watcher of the panel that records what it hears: sound problems, calls announced,
// the strip's changes ("-" when it hides), the cycle's decisions.
#include "panel/ObservadorPainel.h"

#include <QList>
#include <QStringList>
#include <utility>

class ObservadorGravado : public ObservadorNulo
{
public:
    int problemasAlerta = 0;
    int chamadasExibidas = 0;
    QStringList faixas;
    QList<std::pair<DecisaoCiclo, bool>> decisoes; // each with bChamadasAtuais
    void Decidiu(DecisaoCiclo decisao, bool bChamadasAtuais) override
    {
        decisoes.append({ decisao, bChamadasAtuais });
    }
    void ProblemaAlerta() override { ++problemasAlerta; }
    void ChamadaExibida() override { ++chamadasExibidas; }
    void FaixaMudou(const QString& sTexto, bool bVisivel) override
    {
        faixas << (bVisivel ? sTexto : QStringLiteral("-"));
    }
};
