#pragma once

#include "framework/TParaDiv.h"
#include "framework/TParaDivEmp.h"
#include "framework/TParacad.h"
#include "framework/TParafat.h"
#include "framework/TParapesq.h"

#include <QVariant>
#include <memory>

namespace db
{
class Connection;
}

// The parameter cache over the ERP's parameter tables. PARACAD, PARAFAT and PARAPESQ are read
// on first request and kept for the life of the instance (a table without a row gives an entity
// at its initial values, every switch off, which is not kept, so a row added later is seen);
// PARADIV and PARADIVEMP parameters are read anew at every request. Entities handed out stay
// valid for as long as their holder keeps them.
class TParametrosBO
{
public:
    // The shared instance, made on the first call. Every call sets the connection the loads run
    // on: `Conexao`, or the connection singleton's connection (opened when needed).
    static TParametrosBO *getInstancia(db::Connection *Conexao = nullptr);
    // A separate instance owned by the caller, its connection set as above.
    static std::unique_ptr<TParametrosBO> NovaInstancia(db::Connection *Conexao);
    // Frees the shared instance with what it holds; the next getInstancia makes a new one.
    static void DestroyInstancia();

    // Failures are raised as "Falha ao buscar paracad." / "Falha ao buscar parafat." /
    // "Falha ao buscar paraPesq." + CR + the inner message; nothing is kept then.
    std::shared_ptr<const TParacad> getParacad();
    std::shared_ptr<const TParafat> getParafat();
    std::shared_ptr<const TParapesq> getParapesq();

    // Never empty: a name without a row gives an entity with empty values. Failures are raised as
    // "Falha ao buscar ParaDiv." / "Falha ao buscar ParaDivEmp." + CR + the inner message.
    std::shared_ptr<const TParaDiv> getParaDiv(const QString &Nome);
    std::shared_ptr<const TParaDivEmp> getParaDivEmp(const QString &CodEmpresa, const QString &Nome);

    // Writes the PARADIV parameter `Nome` (upper-cased) of type `Tipo` with `Valor` on `Conexao`,
    // or on the connection singleton's connection; the whole row is replaced. By the type letter
    // (either case): "S", "C", "B" the text in upper case; "D" a date "dd/mm/yyyy" with an optional
    // time; "F" a decimal number (decimal comma); "I" an integer; any other letter no value.
    // A value that does not convert raises an error and nothing is written.
    void setParaDiv(const QString &Nome, const QString &Tipo, const QVariant &Valor,
                    db::Connection *Conexao = nullptr);

    TParametrosBO(const TParametrosBO &) = delete;
    TParametrosBO &operator=(const TParametrosBO &) = delete;
    ~TParametrosBO();

private:
    explicit TParametrosBO(db::Connection *Conexao);
    static db::Connection *conexaoOuPadrao(db::Connection *Conexao);

    std::shared_ptr<const TParacad> CarregaParacad();
    std::shared_ptr<const TParafat> CarregaParafat();
    std::shared_ptr<const TParapesq> CarregaParapesq();
    std::shared_ptr<const TParaDiv> CarregaParaDiv(const QString &Nome);
    std::shared_ptr<const TParaDivEmp> CarregaParaDivEmp(const QString &CodEmpresa, const QString &Nome);

    db::Connection *FConexao;
    std::shared_ptr<const TParacad> FParacad;
    std::shared_ptr<const TParafat> FParafat;
    std::shared_ptr<const TParapesq> FParapesq;
    std::shared_ptr<const TParaDiv> FParaDiv;
    std::shared_ptr<const TParaDivEmp> FParaDivEmp;
};
