#pragma once
// A data module wired to its own database worker as the program wires it
// (app/Entry.cpp): the client first, the module on it, and at the end the module
// (releasing its lock) before the worker is shut down.
//
//   MDComTrabalhador m;                 // nothing configured yet
//   m.Conectar(fb);                     // the worker attached to fb's database
//   m.md->CarregarConfig();            // throws EHalt on a refusal
//   m.NoTrabalhador([](ConexaoBanco& c) { QVERIFY(c.aux.InTransaction()); });
#include "app/TrabalhadorBanco.h"

#include <functional>
#include <memory>

class ClienteBanco;
class FbFixture;
class TMD;

class MDComTrabalhador
{
public:
    // The time each request to the worker may take, in seconds.
    static constexpr int kPrazoSegundos = 10;

    MDComTrabalhador();
    ~MDComTrabalhador();
    MDComTrabalhador(const MDComTrabalhador&) = delete;
    MDComTrabalhador& operator=(const MDComTrabalhador&) = delete;

    // Ends the module and the worker there are, and makes a fresh pair.
    void Novo();
    // The module first, then the worker (waiting for it briefly). Nothing is left.
    void Encerrar();

    // The worker connects to fb's database at its first request.
    void Configurar(const FbFixture& fb);
    // The same, attaching at once.
    void Conectar(const FbFixture& fb);
    // Runs `tarefa` on the worker's connection and waits for it; raises what it raised.
    void NoTrabalhador(const std::function<void(ConexaoBanco&)>& tarefa);

    // How a worker reaches fb's database directly.
    static ParametrosConexao ParametrosDe(const FbFixture& fb);

    std::unique_ptr<ClienteBanco> cliente;
    std::unique_ptr<TMD> md;
};
