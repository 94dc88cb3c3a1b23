#pragma once

#include "framework/TClassDAO.h"
#include "framework/TClassProdutoBase.h"

#include <QString>
#include <memory>

class TQueryBdeDbExpress;

// Resolves what the user typed to one product of PRODUTO: the search keys of PARAPESQ (code, reference,
// manufacturer's reference, with old references replaced by current ones), a short code with a letter
// prefix, the code itself, a variant barcode or a sales-unit barcode, under the branch's product-code rule
// of PARACAD. Every value is bound as a parameter. Database errors reach the caller.
class TClassProdutoDAO : public TClassDAO
{
public:
    using TClassDAO::TClassDAO;

    // A new record, never null; an empty CodProd means nothing was found.
    static std::unique_ptr<TClassProdutoBaseComGrade>
    PesquisaProduto(db::ConnectionBase *Conexao, const QString &Texto, bool SemRegraFilial, quint8 Modo);

    std::unique_ptr<TClassProdutoBaseComGrade> BuscaProduto(const QString &Texto, quint8 Modo,
                                                            bool SemRegraFilial);

    // The branch rule of PARACAD.CodEmpresaProd: "S" the code begins with the logged branch's code,
    // "M" no condition, "E" the code begins with the branch code's second character.
    enum class RegraFilial { Nenhuma, Filial, Multiplas, Empresa };
    static RegraFilial regraDoParametro(const QString &Codempresaprod);

private:
    bool BuscaPorChaves(TClassProdutoBaseComGrade &Produto, QString Texto, RegraFilial Regra, quint8 Modo);
    QString BuscaReferenciaAtual(const QString &Texto);
    bool TentaChave(TClassProdutoBaseComGrade &Produto, quint8 Chave, const QString &Texto,
                    RegraFilial Regra);
    bool BuscaPorCodigo(TClassProdutoBaseComGrade &Produto, const QString &Texto, RegraFilial Regra);
    bool BuscaPorReferencia(TClassProdutoBaseComGrade &Produto, const QString &Texto, RegraFilial Regra);
    bool BuscaPorRefFabricante(TClassProdutoBaseComGrade &Produto, const QString &Texto, RegraFilial Regra);
    bool BuscaPorCodigoReduzido(TClassProdutoBaseComGrade &Produto, const QString &Texto);
    bool BuscaPorCodBarraGrade(TClassProdutoBaseComGrade &Produto, const QString &Texto, RegraFilial Regra);
    bool BuscaPorCodBarraUnidade(TClassProdutoBaseComGrade &Produto, const QString &Texto, RegraFilial Regra);

    // Runs a select of the product columns with one parameter and fills the record from its first row.
    bool BuscaProdutoPor(TClassProdutoBaseComGrade &Produto, const QString &Sql, const QString &Parametro,
                         const QString &Valor, RegraFilial Regra, quint8 EncontradoPor,
                         const QString &CodEmpresa = QString());
    static QString CondicaoRegra(RegraFilial Regra);
    // Binds the branch rule's prefix and opens the query; false when it finds no row.
    static bool AbreComRegra(TQueryBdeDbExpress &Query, RegraFilial Regra);
};
