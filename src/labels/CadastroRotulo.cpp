#include "labels/CadastroRotulo.h"

#include "framework/TConexao.h"
#include "framework/TextoColuna.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TransactionGuard.h"
#include "platform/rtl/Exception.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace {

// The transaction of the label writes.
const db::TransactionDesc TransacaoRotulo{1, 0, db::Isolation::ReadCommitted};

QString nomeDaClasse(const std::exception &e)
{
    int status = 0;
    char *nome = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString resultado = QString::fromLatin1(status == 0 && nome ? nome : typeid(e).name());
    std::free(nome);
    return resultado;
}

int total(db::SqlQuery &q)
{
    q.open();
    return q.fieldByName(QStringLiteral("TOTAL")).asInteger();
}

} // namespace

CadastroRotulo::CadastroRotulo(db::ConnectionBase *CnQuorian, db::ConnectionBase *DbQuorian)
    : SDSRotulos(std::make_unique<db::SqlQuery>(CnQuorian)), SDSAux(std::make_unique<db::SqlQuery>(CnQuorian)),
      SDSNutrientes(std::make_unique<db::SqlQuery>(DbQuorian)), FCnQuorian(CnQuorian)
{
    SDSRotulos->setObjectName(QStringLiteral("SDSRotulos"));
    SDSAux->setObjectName(QStringLiteral("SDSAux"));
    SDSNutrientes->setObjectName(QStringLiteral("SDSNutrientes"));
}

CadastroRotulo::~CadastroRotulo() = default;

// ------------------------------------------------------------------------------------------------
// Product and manufacturer

QString CadastroRotulo::fabricanteDoProduto(const QString &CodProd)
{
    db::SqlQuery produto(FCnQuorian);
    produto.setSql(QStringLiteral("Select * From Produto Where Produto.CodProd = :CodProd"));
    produto.paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
    produto.open();
    return produto.isEmpty() ? QString() : produto.fieldByName(QStringLiteral("CODFABRIC")).asString().trimmed();
}

std::optional<CadastroRotulo::Fornecedor> CadastroRotulo::fornecedor(const QString &CodFornec)
{
    db::SqlQuery fornece(FCnQuorian);
    fornece.setSql(QStringLiteral("Select * From Fornece Where CodFornec = :PCodFornec"));
    fornece.paramByName(QStringLiteral("PCodFornec")).setAsString(CodFornec);
    fornece.open();
    if (fornece.isEmpty())
        return std::nullopt;
    return Fornecedor{fornece.fieldByName(QStringLiteral("CODFORNEC")).asString().trimmed(),
                      fornece.fieldByName(QStringLiteral("NOME")).asString(),
                      fornece.fieldByName(QStringLiteral("ATIVO")).asString().trimmed() != QLatin1String("N")};
}

QString CadastroRotulo::fornecedorDoCnpj(const QString &CgcCpf)
{
    db::SqlQuery fornece(FCnQuorian);
    fornece.setSql(QStringLiteral("Select CodFornec From Fornece Where Fornece.CgcCpf = :PCodFornec"));
    fornece.paramByName(QStringLiteral("PCodFornec")).setAsString(CgcCpf);
    fornece.open();
    return fornece.isEmpty() ? QString() : fornece.fieldByName(QStringLiteral("CODFORNEC")).asString().trimmed();
}

// ------------------------------------------------------------------------------------------------
// The label row

void CadastroRotulo::abreRotulo(const QString &CodProd, std::optional<int> Modelo)
{
    QString sql = QStringLiteral("Select First 1 * From ProdCorvelin Where ProdCorvelin.CodProd = :CodProd");
    if (Modelo)
        sql += QStringLiteral(" And ProdCorvelin.ModeloRotulo = :ModeloRotulo");
    SDSRotulos->close();
    SDSRotulos->setSql(sql);
    SDSRotulos->paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
    if (Modelo)
        SDSRotulos->paramByName(QStringLiteral("ModeloRotulo")).setAsInteger(*Modelo);
    SDSRotulos->open();
}

bool CadastroRotulo::buscaRotulo(const QString &CodProd, std::optional<int> Modelo)
{
    abreRotulo(CodProd, Modelo);
    return temRotulo();
}

bool CadastroRotulo::temRotulo() const
{
    return SDSRotulos->isActive() && !SDSRotulos->isEmpty();
}

CamposRotulo CadastroRotulo::rotulo() const
{
    return RegistroRotulo::le(*SDSRotulos);
}

std::optional<CadastroRotulo::Chave> CadastroRotulo::chave() const
{
    if (!temRotulo())
        return std::nullopt;
    return Chave{semBrancosFinais(SDSRotulos->fieldByName(QStringLiteral("CODPROD")).asString()),
                 SDSRotulos->fieldByName(QStringLiteral("MODELOROTULO")).asInteger()};
}

void CadastroRotulo::esqueceRotulo()
{
    SDSRotulos->close();
}

bool CadastroRotulo::rotuloDuplicado(const Chave &chave, const std::optional<Chave> &original)
{
    if (original == chave)
        return false;
    db::SqlQuery q(FCnQuorian);
    q.setSql(QStringLiteral("Select Count(*) As Total From ProdCorvelin"
                            " Where ProdCorvelin.CodProd = :CodProd And ProdCorvelin.ModeloRotulo = :ModeloRotulo"));
    q.paramByName(QStringLiteral("CodProd")).setAsString(chave.codProd);
    q.paramByName(QStringLiteral("ModeloRotulo")).setAsInteger(chave.modelo);
    return total(q) > 0;
}

bool CadastroRotulo::produtoTemRotulos(const QString &CodProd)
{
    db::SqlQuery q(FCnQuorian);
    q.setSql(QStringLiteral("Select Count(*) As Total From ProdCorvelin Where ProdCorvelin.CodProd = :CodProd"));
    q.paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
    return total(q) > 0;
}

// ------------------------------------------------------------------------------------------------
// Nutrients

QList<Nutriente> CadastroRotulo::buscaNutrientes(const QString &CodProd)
{
    SDSNutrientes->close();
    SDSNutrientes->setSql(QStringLiteral("Select * From ProdNutrientes Where ProdNutrientes.CodProd = :CodProd"
                                         " Order By ProdNutrientes.ID_PRODNUTRIENTES"));
    SDSNutrientes->paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
    SDSNutrientes->open();
    QList<Nutriente> lista;
    for (SDSNutrientes->first(); !SDSNutrientes->eof(); SDSNutrientes->next())
        lista.append({SDSNutrientes->fieldByName(QStringLiteral("DESCRICAO")).asString(),
                      SDSNutrientes->fieldByName(QStringLiteral("QUANTIDADE")).asString(),
                      SDSNutrientes->fieldByName(QStringLiteral("PERCVD")).asString()});
    FNutrientesLidos = lista;
    FProdutoDosNutrientes = CodProd;
    return lista;
}

void CadastroRotulo::gravaNutrientes(const QString &CodProd, const QList<Nutriente> &nutrientes)
{
    SDSAux->setSql(QStringLiteral("Delete From ProdNutrientes Where ProdNutrientes.CodProd = :CodProd"));
    SDSAux->paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
    SDSAux->execSql();

    SDSAux->setSql(QStringLiteral("Insert Into ProdNutrientes (CodProd, Descricao, Quantidade, ID_ProdNutrientes, PercVD)"
                                  " Values (:CodProd, :Descricao, :Quantidade, :ID_ProdNutrientes, :PercVD)"));
    for (int i = 0; i < nutrientes.size(); ++i) {
        const Nutriente &n = nutrientes[i];
        SDSAux->paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
        SDSAux->paramByName(QStringLiteral("Descricao"))
            .setAsString(n.descricao.left(ProdNutrientes::tamanho(QStringLiteral("DESCRICAO"))));
        SDSAux->paramByName(QStringLiteral("Quantidade"))
            .setAsString(n.quantidade.left(ProdNutrientes::tamanho(QStringLiteral("QUANTIDADE"))));
        SDSAux->paramByName(QStringLiteral("ID_ProdNutrientes")).setAsInteger(i + 1);
        SDSAux->paramByName(QStringLiteral("PercVD"))
            .setAsString(n.percVD.left(ProdNutrientes::tamanho(QStringLiteral("PERCVD"))));
        SDSAux->execSql();
    }
}

// ------------------------------------------------------------------------------------------------
// Writes

void CadastroRotulo::aplicaRotulos()
{
    if (SDSRotulos->applyUpdates(0) > 0)
        throw rtl::Exception(SDSRotulos->applyErrors().join(QLatin1Char('\r')));
}

void CadastroRotulo::grava(const CamposRotulo &campos, bool sobreOLido,
                           const std::optional<QList<Nutriente>> &nutrientes)
{
    const std::optional<Chave> original = sobreOLido ? chave() : std::nullopt;
    try {
        db::TransactionGuard transacao(*FCnQuorian, TransacaoRotulo);
        if (!SDSRotulos->isActive())
            abreRotulo(campos.codProd, campos.modelo);
        if (original)
            SDSRotulos->edit();
        else
            SDSRotulos->append();
        RegistroRotulo::preenche(*SDSRotulos, campos);
        SDSRotulos->post();
        aplicaRotulos();
        if (nutrientes)
            gravaNutrientes(campos.codProd, *nutrientes);
        transacao.commit();
    } catch (const std::exception &) {
        restauraRotulos(original);
        throw;
    }
}

void CadastroRotulo::restauraRotulos(const std::optional<Chave> &original)
{
    // The dataset may hold what the rolled-back transaction wrote: read the label again.
    try {
        if (SDSRotulos->isEditing())
            SDSRotulos->cancel();
        if (original)
            abreRotulo(original->codProd, original->modelo);
        else
            SDSRotulos->close();
    } catch (const std::exception &) {
        SDSRotulos->close();
    }
}

void CadastroRotulo::excluiRotulo()
{
    try {
        db::TransactionGuard transacao(*FCnQuorian, TransacaoRotulo);
        SDSRotulos->remove();
        aplicaRotulos();
        transacao.commit();
    } catch (const std::exception &) {
        restauraRotulos(std::nullopt);
        throw;
    }
}

bool CadastroRotulo::FExcluiNutrientesProduto(const QString &CodProd)
{
    if (CodProd.trimmed().isEmpty())
        return false;
    try {
        db::Connection *conexao = TConexao::getInstancia()->getConexao();
        db::TransactionGuard transacao(*conexao, TransacaoRotulo);
        const int excluidos = conexao->execute(QStringLiteral("Delete From Prodnutrientes P  Where P.Codprod = :CodProd  "),
                                               db::Params{{QStringLiteral("CodProd"), CodProd}});
        if (excluidos == 0)
            return false; // rolled back
        transacao.commit();
        return true;
    } catch (const std::exception &e) {
        throw rtl::Exception(QStringLiteral("Houve um erro ao excluir os itens da tabela \"PRODNUTRIENTES\".\r")
                             + rtl::Exception::messageOf(e) + QLatin1Char('\r') + nomeDaClasse(e));
    }
}
