/*
 * Builds, replaces and tears down a database client with the data module on it, and passes tasks
 * to the client's worker. The module is constructed over a reference to the client, so Encerrar
 * destroys it first; both Novo and the destructor go through Encerrar.
 */
#include "support/MDComTrabalhador.h"

#include "app/ClienteBanco.h"
#include "app/untMD.h"
#include "support/FbFixture.h"

namespace
{
// The shutdown's wait: a healthy detach takes milliseconds.
constexpr int kEsperaFimMs = 2000;
} // namespace

ParametrosConexao MDComTrabalhador::ParametrosDe(const FbFixture& fb)
{
    ParametrosConexao p;
    p.sBanco = fb.databaseName();
    p.params = fb.params();
    return p;
}

MDComTrabalhador::MDComTrabalhador()
{
    Novo();
}

MDComTrabalhador::~MDComTrabalhador()
{
    Encerrar();
}

void MDComTrabalhador::Novo()
{
    Encerrar();
    cliente = std::make_unique<ClienteBanco>();
    md = std::make_unique<TMD>(*cliente);
}

void MDComTrabalhador::Encerrar()
{
    md.reset();
    // The client is null on the constructor's call to Novo and after an earlier Encerrar.
    if (cliente) {
        cliente->Encerrar(kEsperaFimMs);
        cliente.reset();
    }
}

void MDComTrabalhador::Configurar(const FbFixture& fb)
{
    cliente->Configurar(ParametrosDe(fb), kPrazoSegundos);
}

void MDComTrabalhador::Conectar(const FbFixture& fb)
{
    Configurar(fb);
    NoTrabalhador([](ConexaoBanco& c) { c.Abrir(); });
}

void MDComTrabalhador::NoTrabalhador(const std::function<void(ConexaoBanco&)>& tarefa)
{
    cliente->ExecutarEsperando(tarefa);
}
