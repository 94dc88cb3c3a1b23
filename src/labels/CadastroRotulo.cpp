/*
 * Implements label registration over the database layer: Produto and Fornece lookups, the label
 * row in ProdCorvelin and the nutrients in ProdNutrientes. SDSRotulos holds the row read, and
 * FNutrientesLidos with FProdutoDosNutrientes hold the last nutrient reading. grava and
 * excluiRotulo lock and compare against these inside a TransactionGuard, so a row must be read
 * before it can be overwritten or deleted. Every refusal is returned before anything is edited.
 * The commit comes only after the row and the nutrients are both written.
 */
#include "labels/CadastroRotulo.h"

#include "framework/TSessao.h"
#include "framework/TextoColuna.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TransactionGuard.h"
#include "platform/rtl/Exception.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace
{

// The transaction of the label writes.
const db::TransactionDesc TransacaoRotulo{1, 0, db::Isolation::ReadCommitted};

// Demangles the exception's dynamic type for the error text, falling back to the raw typeid name
// when that fails. __cxa_demangle allocates its result with malloc, hence std::free; freeing null
// does nothing.
QString nomeDaClasse(const std::exception &e)
{
    int status = 0;
    char *nome = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString resultado = QString::fromLatin1(status == 0 && nome ? nome : typeid(e).name());
    std::free(nome);
    return resultado;
}

// Opens q and reads its TOTAL column. Every query passed here aliases Count(*) as Total.
int total(db::SqlQuery &q)
{
    q.open();
    return q.fieldByName(QStringLiteral("TOTAL")).asInteger();
}

// The values of a dataset's current row.
QVariantList valores(const db::DataSet &ds)
{
    // Values are listed by field index, so two lists compare column by column only when both
    // datasets have the same column order.
    QVariantList lista;
    for (int i = 0; i < ds.fieldCount(); ++i)
        lista << ds.field(i).value();
    return lista;
}

bool mesmosValores(const QVariantList &a, const QVariantList &b)
{
    // A null matches only a null. Non-null values are compared with QVariant's equality.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].isNull() != b[i].isNull() || (!a[i].isNull() && a[i] != b[i]))
            return false;
    return true;
}

const QString ProdCorvelinTabela = QStringLiteral("PRODCORVELIN");
const QString ProdNutrientesTabela = QStringLiteral("PRODNUTRIENTES");

} // namespace

bool CadastroRotulo::direitoDeGravar()
{
    const TColNivelAcesso *niveis = TSessao::getInstancia()->getNiveisAcesso();
    // With no access levels the session has no right.
    return niveis && niveis->BuscaNivel(FormularioCadastro)->Nivel > 0;
}

// SDSNutrientes reads through DbQuorian. Every other query here, and every write, uses CnQuorian.
CadastroRotulo::CadastroRotulo(db::ConnectionBase *CnQuorian, db::ConnectionBase *DbQuorian)
    : SDSRotulos(std::make_unique<db::SqlQuery>(CnQuorian)),
      SDSAux(std::make_unique<db::SqlQuery>(CnQuorian)),
      SDSNutrientes(std::make_unique<db::SqlQuery>(DbQuorian)), FCnQuorian(CnQuorian), FTamanhos(CnQuorian)
{
    SDSRotulos->setObjectName(QStringLiteral("SDSRotulos"));
    SDSAux->setObjectName(QStringLiteral("SDSAux"));
    SDSNutrientes->setObjectName(QStringLiteral("SDSNutrientes"));
}

CadastroRotulo::~CadastroRotulo() = default;

int CadastroRotulo::tamanhoColuna(const QString &tabela, const QString &coluna)
{
    return FTamanhos.tamanho(tabela, coluna);
}

// ------------------------------------------------------------------------------------------------
// Product and manufacturer

QString CadastroRotulo::fabricanteDoProduto(const QString &CodProd)
{
    db::SqlQuery produto(FCnQuorian);
    produto.setSql(QStringLiteral("Select * From Produto Where Produto.CodProd = :CodProd"));
    produto.paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
    produto.open();
    // A missing product gives an empty code. CODFABRIC is trimmed.
    return produto.isEmpty() ? QString()
                             : produto.fieldByName(QStringLiteral("CODFABRIC")).asString().trimmed();
}

std::optional<CadastroRotulo::Fornecedor> CadastroRotulo::fornecedor(const QString &CodFornec)
{
    db::SqlQuery fornece(FCnQuorian);
    fornece.setSql(QStringLiteral("Select * From Fornece Where CodFornec = :PCodFornec"));
    fornece.paramByName(QStringLiteral("PCodFornec")).setAsString(CodFornec);
    fornece.open();
    if (fornece.isEmpty())
        return std::nullopt;
    // ativo is true for any trimmed ATIVO other than "N", including an empty one. The name is kept
    // untrimmed.
    return Fornecedor{fornece.fieldByName(QStringLiteral("CODFORNEC")).asString().trimmed(),
                      fornece.fieldByName(QStringLiteral("NOME")).asString(),
                      fornece.fieldByName(QStringLiteral("ATIVO")).asString().trimmed() !=
                          QLatin1String("N")};
}

QString CadastroRotulo::fornecedorDoCnpj(const QString &CgcCpf)
{
    db::SqlQuery fornece(FCnQuorian);
    fornece.setSql(QStringLiteral("Select CodFornec From Fornece Where Fornece.CgcCpf = :PCodFornec"));
    fornece.paramByName(QStringLiteral("PCodFornec")).setAsString(CgcCpf);
    fornece.open();
    // When several suppliers share the number, the first row returned is used.
    return fornece.isEmpty() ? QString()
                             : fornece.fieldByName(QStringLiteral("CODFORNEC")).asString().trimmed();
}

// ------------------------------------------------------------------------------------------------
// The label row

void CadastroRotulo::abreRotulo(const QString &CodProd, std::optional<int> Modelo)
{
    // First 1 returns a single row even when several match. Without Modelo, a row of any model may
    // come back.
    QString sql = QStringLiteral("Select First 1 * From ProdCorvelin Where ProdCorvelin.CodProd = :CodProd");
    if (Modelo)
        sql += QStringLiteral(" And ProdCorvelin.ModeloRotulo = :ModeloRotulo");
    // Closed before the SQL and parameters change.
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
    // False when the dataset is closed or found no row.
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
    // The key comes from the open row, so it follows whatever the last abreRotulo found.
    return Chave{semBrancosFinais(SDSRotulos->fieldByName(QStringLiteral("CODPROD")).asString()),
                 SDSRotulos->fieldByName(QStringLiteral("MODELOROTULO")).asInteger()};
}

void CadastroRotulo::esqueceRotulo()
{
    SDSRotulos->close();
}

bool CadastroRotulo::rotuloDuplicado(const Chave &chave, const std::optional<Chave> &original)
{
    // Keeping the row's own key on an overwrite is not a duplicate. An empty original never equals
    // a Chave, so an insert always goes on to query.
    if (original == chave)
        return false;
    db::SqlQuery q(FCnQuorian);
    q.setSql(QStringLiteral(
        "Select Count(*) As Total From ProdCorvelin"
        " Where ProdCorvelin.CodProd = :CodProd And ProdCorvelin.ModeloRotulo = :ModeloRotulo"));
    q.paramByName(QStringLiteral("CodProd")).setAsString(chave.codProd);
    q.paramByName(QStringLiteral("ModeloRotulo")).setAsInteger(chave.modelo);
    return total(q) > 0;
}

bool CadastroRotulo::produtoTemRotulos(const QString &CodProd)
{
    db::SqlQuery q(FCnQuorian);
    q.setSql(
        QStringLiteral("Select Count(*) As Total From ProdCorvelin Where ProdCorvelin.CodProd = :CodProd"));
    q.paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
    return total(q) > 0;
}

// ------------------------------------------------------------------------------------------------
// Nutrients

QList<Nutriente> CadastroRotulo::buscaNutrientes(const QString &CodProd)
{
    SDSNutrientes->close();
    SDSNutrientes->setSql(
        QStringLiteral("Select * From ProdNutrientes Where ProdNutrientes.CodProd = :CodProd"
                       " Order By ProdNutrientes.ID_PRODNUTRIENTES"));
    SDSNutrientes->paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
    SDSNutrientes->open();
    QList<Nutriente> lista;
    // Rows arrive in ID_PRODNUTRIENTES order. This list and its product become the baseline that
    // travaNutrientes compares against.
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
    // Delete-then-insert replaces the whole list. IDs are renumbered 1..n in list order, so an
    // empty list only deletes.
    SDSAux->setSql(QStringLiteral("Delete From ProdNutrientes Where ProdNutrientes.CodProd = :CodProd"));
    SDSAux->paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
    SDSAux->execSql();

    SDSAux->setSql(QStringLiteral(
        "Insert Into ProdNutrientes (CodProd, Descricao, Quantidade, ID_ProdNutrientes, PercVD)"
        " Values (:CodProd, :Descricao, :Quantidade, :ID_ProdNutrientes, :PercVD)"));
    for (int i = 0; i < nutrientes.size(); ++i) {
        const Nutriente &n = nutrientes[i];
        SDSAux->paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
        SDSAux->paramByName(QStringLiteral("Descricao")).setAsString(n.descricao);
        SDSAux->paramByName(QStringLiteral("Quantidade")).setAsString(n.quantidade);
        SDSAux->paramByName(QStringLiteral("ID_ProdNutrientes")).setAsInteger(i + 1);
        SDSAux->paramByName(QStringLiteral("PercVD")).setAsString(n.percVD);
        SDSAux->execSql();
    }
}

// ------------------------------------------------------------------------------------------------
// Writes

void CadastroRotulo::aplica(db::SqlQuery &rotulos)
{
    // A non-zero count from applyUpdates raises the collected applyErrors as one exception, joined
    // by CR.
    if (rotulos.applyUpdates(0) > 0)
        throw rtl::Exception(rotulos.applyErrors().join(QLatin1Char('\r')));
}

std::optional<CadastroRotulo::Recusa>
CadastroRotulo::textoLongo(const CamposRotulo &campos, const std::optional<QList<Nutriente>> &nutrientes)
{
    auto excede = [this](const QString &tabela, const QString &coluna,
                         const QString &texto) -> std::optional<Recusa> {
        // A column sized 0 (not text, or not found) never refuses. Otherwise QString length is
        // compared; for example, 51 characters in a 50-character column give TextoLongo with
        // tamanho 50.
        const int tamanho = tamanhoColuna(tabela, coluna);
        if (tamanho > 0 && texto.size() > tamanho)
            return Recusa{Recusa::TextoLongo, tabela, coluna, tamanho};
        return std::nullopt;
    };
    // Label texts are checked first, then each nutrient's three texts. The first text that is too
    // long is returned.
    for (const RegistroRotulo::TextoColuna &t : RegistroRotulo::textos(campos))
        if (auto r = excede(ProdCorvelinTabela, QLatin1String(t.coluna), t.texto))
            return r;
    if (nutrientes)
        for (const Nutriente &n : *nutrientes)
            for (const auto &[coluna, texto] : {std::pair{QStringLiteral("DESCRICAO"), n.descricao},
                                                std::pair{QStringLiteral("QUANTIDADE"), n.quantidade},
                                                std::pair{QStringLiteral("PERCVD"), n.percVD}})
                if (auto r = excede(ProdNutrientesTabela, coluna, texto))
                    return r;
    return std::nullopt;
}

bool CadastroRotulo::travaRotuloLido(db::SqlQuery &rotulos)
{
    // The row read is snapshotted before rotulos is opened. chave() is dereferenced, so a row must
    // be held; grava calls this only with an original, and excluiRotulo only after temRotulo.
    const QVariantList lido = valores(*SDSRotulos);
    const Chave original = *chave();
    // Every row of the key is locked. Several rows may share it, so the first one whose columns
    // all still equal the snapshot becomes current.
    rotulos.setSql(QStringLiteral("Select * From ProdCorvelin Where ProdCorvelin.CodProd = :CodProd"
                                  " And ProdCorvelin.ModeloRotulo = :ModeloRotulo With Lock"));
    rotulos.paramByName(QStringLiteral("CodProd")).setAsString(original.codProd);
    rotulos.paramByName(QStringLiteral("ModeloRotulo")).setAsInteger(original.modelo);
    rotulos.open();
    for (rotulos.first(); !rotulos.eof(); rotulos.next())
        if (mesmosValores(valores(rotulos), lido))
            return true;
    // No equal row remains, so the row read was changed or deleted.
    return false;
}

bool CadastroRotulo::travaNutrientes(const QString &CodProd)
{
    db::SqlQuery q(FCnQuorian);
    q.setSql(QStringLiteral("Select * From ProdNutrientes Where ProdNutrientes.CodProd = :CodProd"
                            " Order By ProdNutrientes.ID_PRODNUTRIENTES With Lock"));
    q.paramByName(QStringLiteral("CodProd")).setAsString(CodProd);
    q.open();
    // The lock is taken even when there is nothing to compare.
    if (FProdutoDosNutrientes != CodProd)
        return true; // none were read for this product: nothing to compare
    QList<Nutriente> atuais;
    for (q.first(); !q.eof(); q.next())
        atuais.append({q.fieldByName(QStringLiteral("DESCRICAO")).asString(),
                       q.fieldByName(QStringLiteral("QUANTIDADE")).asString(),
                       q.fieldByName(QStringLiteral("PERCVD")).asString()});
    // The order must match as well as the values.
    return atuais == FNutrientesLidos;
}

std::optional<CadastroRotulo::Recusa> CadastroRotulo::grava(const CamposRotulo &campos, bool sobreOLido,
                                                            const std::optional<QList<Nutriente>> &nutrientes)
{
    // The right is checked first, before any transaction is opened.
    if (!direitoDeGravar())
        return Recusa{Recusa::SemDireito};
    // Without sobreOLido, or with no row held, original is empty and the write becomes an insert.
    const std::optional<Chave> original = sobreOLido ? chave() : std::nullopt;
    const Chave nova{campos.codProd, campos.modelo};

    // The guard opens before the checks, so the duplicate check and the locks run in the write's
    // own transaction. Any early return leaves it uncommitted.
    db::TransactionGuard transacao(*FCnQuorian, TransacaoRotulo);
    if (auto longo = textoLongo(campos, nutrientes))
        return longo;
    // The new key is compared with the original one. Moving a row onto another row's key is
    // refused; keeping its own key is not.
    if (rotuloDuplicado(nova, original))
        return Recusa{Recusa::Duplicado};
    db::SqlQuery rotulos(FCnQuorian);
    if (original) {
        if (!travaRotuloLido(rotulos))
            return Recusa{Recusa::Alterado};
    } else {
        // For a new row, the dataset is opened on the new key to append to. rotuloDuplicado has
        // already found no row there.
        rotulos.setSql(
            QStringLiteral("Select First 1 * From ProdCorvelin Where ProdCorvelin.CodProd = :CodProd"
                           " And ProdCorvelin.ModeloRotulo = :ModeloRotulo"));
        rotulos.paramByName(QStringLiteral("CodProd")).setAsString(nova.codProd);
        rotulos.paramByName(QStringLiteral("ModeloRotulo")).setAsInteger(nova.modelo);
        rotulos.open();
    }
    if (nutrientes && !travaNutrientes(nova.codProd))
        return Recusa{Recusa::Alterado};

    // edit changes the locked row that still equals the one read. append adds a new one.
    if (original)
        rotulos.edit();
    else
        rotulos.append();
    RegistroRotulo::preenche(rotulos, campos);
    rotulos.post();
    // aplica raises before the nutrients are touched, so a failed row write never replaces them.
    aplica(rotulos);
    if (nutrientes)
        gravaNutrientes(nova.codProd, *nutrientes);
    // The commit comes only once the row and the nutrients are both written.
    transacao.commit();

    // What was saved is what was read from now on.
    if (nutrientes) {
        // The baseline moves to what was saved only after the commit, so a failed write keeps the
        // old reading for a retry.
        FNutrientesLidos = *nutrientes;
        FProdutoDosNutrientes = nova.codProd;
    }
    // A failed reread does not undo the save. The row read is dropped instead.
    try {
        abreRotulo(nova.codProd, nova.modelo);
    } catch (const std::exception &) {
        esqueceRotulo(); // saved; it is read again by the next lookup
    }
    return std::nullopt;
}

std::optional<CadastroRotulo::Recusa> CadastroRotulo::excluiRotulo(bool comNutrientes)
{
    if (!direitoDeGravar())
        return Recusa{Recusa::SemDireito};
    // Nothing held to delete counts as changed.
    if (!temRotulo())
        return Recusa{Recusa::Alterado};
    // The product is taken before the row is removed.
    const QString codProd = chave()->codProd;
    // The row and the nutrients go together or not at all.
    db::TransactionGuard transacao(*FCnQuorian, TransacaoRotulo);
    db::SqlQuery rotulos(FCnQuorian);
    if (!travaRotuloLido(rotulos))
        return Recusa{Recusa::Alterado};
    rotulos.remove();
    aplica(rotulos);
    // The delete is already applied in this transaction, so the count no longer sees this row. The
    // nutrients go only when no other label of the product remains.
    if (comNutrientes && !produtoTemRotulos(codProd))
        FExcluiNutrientesProduto(codProd);
    transacao.commit();
    // The row read is forgotten only after the commit.
    esqueceRotulo();
    return std::nullopt;
}

bool CadastroRotulo::FExcluiNutrientesProduto(const QString &CodProd)
{
    // A blank code returns false without querying.
    if (CodProd.trimmed().isEmpty())
        return false;
    try {
        // True when at least one row was deleted.
        return FCnQuorian->execute(
                   QStringLiteral("Delete From Prodnutrientes P  Where P.Codprod = :CodProd  "),
                   db::Params{{QStringLiteral("CodProd"), CodProd}}) > 0;
    } catch (const std::exception &e) {
        // The error is raised again with the table name, the original message and the exception's
        // class name, separated by CR.
        throw rtl::Exception(
            QStringLiteral("Houve um erro ao excluir os itens da tabela \"PRODNUTRIENTES\".\r") +
            rtl::Exception::messageOf(e) + QLatin1Char('\r') + nomeDaClasse(e));
    }
}
