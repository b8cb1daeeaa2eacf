#pragma once
// A watcher of the panel that records what it hears: sound problems, calls announced,
// the strip's changes ("-" when it hides), the cycle's decisions, each poll's end
// (also as a signal, to wait for). What it hears it also passes on to `alem`, when set.
#include "panel/ObservadorPainel.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <utility>

class ObservadorGravado : public QObject, public ObservadorPainel
{
    Q_OBJECT
public:
    ObservadorPainel* alem = nullptr;
    int problemasAlerta = 0;
    int chamadasExibidas = 0;
    QStringList faixas;
    QList<std::pair<DecisaoCiclo, bool>> decisoes; // each with bChamadasAtuais
    QList<FalhaConsulta> consultas; // each poll's failure, as the health figures count it

    void ConsultaTerminou(qint64 iMsDuracao, FalhaConsulta falha) override
    {
        consultas << falha;
        if (alem)
            alem->ConsultaTerminou(iMsDuracao, falha);
        emit Terminou(iMsDuracao, falha);
    }
    void Decidiu(DecisaoCiclo decisao, bool bChamadasAtuais) override
    {
        decisoes.append({ decisao, bChamadasAtuais });
        if (alem)
            alem->Decidiu(decisao, bChamadasAtuais);
    }
    void Vivo() override
    {
        if (alem)
            alem->Vivo();
    }
    void Pronto() override
    {
        if (alem)
            alem->Pronto();
    }
    void FaixaMudou(const QString& sTexto, bool bVisivel) override
    {
        faixas << (bVisivel ? sTexto : QStringLiteral("-"));
        if (alem)
            alem->FaixaMudou(sTexto, bVisivel);
    }
    void ProblemaAlerta() override
    {
        ++problemasAlerta;
        if (alem)
            alem->ProblemaAlerta();
    }
    void ChamadaExibida() override
    {
        ++chamadasExibidas;
        if (alem)
            alem->ChamadaExibida();
    }
    void TelaMudou(const InformeTela& tela) override
    {
        if (alem)
            alem->TelaMudou(tela);
    }
    void TelaPintada() override
    {
        if (alem)
            alem->TelaPintada();
    }

signals:
    // A poll ended (after the watchers were told, before it is shown).
    void Terminou(qint64 iMsDuracao, FalhaConsulta falha);
};
