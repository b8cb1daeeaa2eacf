#pragma once
// The program's watcher of the panel: health figures go to the registry behind the
// status endpoint, decisions and liveness to the service manager.
#include "panel/ObservadorPainel.h"

class ObservadorServico : public ObservadorPainel
{
public:
    void ConsultaTerminou(qint64 iMsDuracao, FalhaConsulta falha) override;
    void Decidiu(DecisaoCiclo decisao, bool bChamadasAtuais) override;
    void Vivo() override;
    void Pronto() override;
    void FaixaMudou(const QString& sTexto, bool bVisivel) override;
    void ProblemaAlerta() override;
    void ChamadaExibida() override;
    void TelaMudou(const InformeTela& tela) override;
    void TelaPintada() override;
};
