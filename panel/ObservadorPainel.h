#pragma once
// Whoever watches the panel from outside: the health registry behind the status
// endpoint and the service manager. The program wires one (app/ObservadorServico.h);
// the panel itself knows neither.
#include "common/InformeTela.h"
#include "common/Saude.h" // FalhaConsulta

#include <QString>
#include <QtGlobal>

// How a tick of the poll cycle ended. Every tick ends in one of these; a cycle that
// stops reporting them has stopped.
enum class DecisaoCiclo {
    Exibida, // an answer was shown
    FalhaTratada, // a failed poll was reported (box, strip or log)
    PrazoPassou, // the answer did not come in time
    PedidoEmCurso, // skipped: the request before it is still within its deadline
    AguardaOperador, // a box of the poll waits for someone to answer it
    EsperaTentou, // the waiting display tried again (before the panel shows)
};

class ObservadorPainel
{
public:
    virtual ~ObservadorPainel() = default;
    // Each poll as it ends: its length from the request to the answer or the
    // deadline, and how it failed.
    virtual void ConsultaTerminou(qint64 iMsDuracao, FalhaConsulta falha) = 0;
    // Each decision of the cycle; bChamadasAtuais: the calls shown are current.
    virtual void Decidiu(DecisaoCiclo decisao, bool bChamadasAtuais) = 0;
    // The cycle keeps deciding (fed by VigiaProgresso only).
    virtual void Vivo() = 0;
    // The panel is up and showing.
    virtual void Pronto() = 0;
    // The status strip's text, or hidden.
    virtual void FaixaMudou(const QString& sTexto, bool bVisivel) = 0;
    // The call alert could not start or did not play.
    virtual void ProblemaAlerta() = 0;
    // A new call reached the big slot.
    virtual void ChamadaExibida() = 0;
    // What the window holds now, at each change; and each time it is painted.
    virtual void TelaMudou(const InformeTela& tela) = 0;
    virtual void TelaPintada() = 0;
};

// Watches nothing: for panels nobody observes (tests, tools).
class ObservadorNulo : public ObservadorPainel
{
public:
    void ConsultaTerminou(qint64, FalhaConsulta) override { }
    void Decidiu(DecisaoCiclo, bool) override { }
    void Vivo() override { }
    void Pronto() override { }
    void FaixaMudou(const QString&, bool) override { }
    void ProblemaAlerta() override { }
    void ChamadaExibida() override { }
    void TelaMudou(const InformeTela&) override { }
    void TelaPintada() override { }
};
