/*
 * Builds the label-print queries on the given connection as children of this object and fills them
 * when asked. abreRotulo opens the regulatory label, its nutrients and its supplier in that order,
 * because the supplier's parameter is read from the label row. buscaEtiquetas loads the product's
 * label rows into Produto, and copiaEtiquetaEscolhida copies the current one into an in-memory
 * dataset for the packaging reports. dataSets hands each dataset to a report under its template
 * name. A file-scope folder set by defineDiretorioModelos changes the template lookup for every
 * instance.
 */
#include "labels/ImpressaoRotulo.h"

#include "framework/Configuracao.h"
#include "framework/funcoes.h"
#include "labels/Log.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/FileLookup.h"

namespace
{

// Shared by all instances; an empty value sends localizaModelo to rtl::locateFile.
QString gDiretorioModelos; // empty: the program's folder

// Creates a query owned by parent and named so it can be found by object name; an empty sql leaves
// the statement unset, as for Produto.
db::SqlQuery *consulta(db::Connection *cn, const char *nome, const QString &sql, QObject *parent)
{
    auto *q = new db::SqlQuery(cn, parent);
    q->setObjectName(QString::fromLatin1(nome));
    if (!sql.isEmpty())
        q->setSql(sql);
    return q;
}

} // namespace

ImpressaoRotulo::ImpressaoRotulo(db::Connection *CnQuorian, db::DataSet *Filiais, QObject *parent)
    : QObject(parent), FCnQuorian(CnQuorian), FFiliais(Filiais)
{
    // The label row is joined to its product for the bar code and left-joined to cadfabr, so a
    // product without a manufacturer still yields its row, with CGCCPF and DESCRICAO null.
    SDSRotulos =
        consulta(FCnQuorian, "SDSRotulos",
                 QStringLiteral("select prodcorvelin.*, produto.referencia AS CODBARRA, cadfabr.cgccpf, "
                                "cadfabr.descricao "
                                "from prodcorvelin, produto "
                                "left join cadfabr on cadfabr.codfabric = produto.codFabric "
                                "where ProdCorvelin.CodProd = :CodProd and ProdCorvelin.MODELOROTULO = "
                                ":Modelo and produto.codprod = prodcorvelin.codprod"),
                 this);
    // Nutrients come in ID order, so the report lists them in the same order on every print.
    SDSNutrientes =
        consulta(FCnQuorian, "SDSNutrientes",
                 QStringLiteral("Select * From ProdNutrientes Where ProdNutrientes.CodProd = :CodProd "
                                "Order By ID_PRODNUTRIENTES"),
                 this);
    SDSCadFabr = consulta(FCnQuorian, "SDSCadFabr",
                          QStringLiteral("Select * From FORNECE where FORNECE.CODFORNEC = :CodFornec"), this);
    // No statement yet: buscaEtiquetas sets the SQL on each search.
    Produto = consulta(FCnQuorian, "Produto", QString(), this);
    // An in-memory dataset with no fields until copiaEtiquetaEscolhida defines them from
    // Produto's.
    cdsProdutosAux = new db::DataSet(this);
    cdsProdutosAux->setObjectName(QStringLiteral("cdsProdutosAux"));
}

QList<QPair<QString, db::DataSet *>> ImpressaoRotulo::dataSets() const
{
    QList<QPair<QString, db::DataSet *>> lista{{QStringLiteral("FRDBRotulos"), SDSRotulos},
                                               {QStringLiteral("FRDBNutrientes"), SDSNutrientes},
                                               {QStringLiteral("FRDBCadFabr"), SDSCadFabr},
                                               {QStringLiteral("FRDBProdutos"), cdsProdutosAux}};
    // FRDBFiliais is offered only when a FILIAIS table was given.
    if (FFiliais)
        lista.append({QStringLiteral("FRDBFiliais"), FFiliais});
    return lista;
}

void ImpressaoRotulo::defineDiretorioModelos(const QString &diretorio)
{
    gDiretorioModelos = diretorio;
}

QString ImpressaoRotulo::localizaModelo(const QString &arquivo)
{
    // With a folder set, only that folder is searched and the name matches whatever its case, e.g.
    // "rl_ef0301.fr3" finds "RL_EF0301.fr3".
    const QString caminho = gDiretorioModelos.isEmpty() ? rtl::locateFile(arquivo)
                                                        : rtl::findFileNoCase(gDiretorioModelos, arquivo);
    // The warning names the folders that were searched, so a missing template can be traced
    // without a debugger.
    if (caminho.isEmpty())
        qCWarning(lcLabels) << "modelo de rótulo" << arquivo << "não encontrado em"
                            << (gDiretorioModelos.isEmpty() ? rtl::searchFolders()
                                                            : QStringList{gDiretorioModelos});
    return caminho;
}

bool ImpressaoRotulo::abreRotulo(const QString &codigo, int modelo)
{
    // Each query is closed before its parameters change and then reopened, so every call reads the
    // database again.
    SDSRotulos->close();
    SDSRotulos->paramByName(QStringLiteral("CodProd")).setAsString(codigo);
    SDSRotulos->paramByName(QStringLiteral("Modelo")).setAsInteger(modelo);
    SDSRotulos->open();

    SDSNutrientes->close();
    SDSNutrientes->paramByName(QStringLiteral("CodProd")).setAsString(codigo);
    SDSNutrientes->open();

    SDSCadFabr->close();
    // The supplier code is read from the label row opened just above, so SDSRotulos must open
    // first; with no label row the parameter is bound to an empty string.
    SDSCadFabr->paramByName(QStringLiteral("CodFornec"))
        .setAsString(SDSRotulos->isEmpty() ? QString()
                                           : SDSRotulos->fieldByName(QStringLiteral("CODFORNEC")).asString());
    SDSCadFabr->open();
    // Nutrients and supplier are opened even when there is no label row; only the label row
    // decides the result.
    return !SDSRotulos->isEmpty();
}

ImpressaoRotulo::Variaveis ImpressaoRotulo::variaveisRotulo() const
{
    // Reads the current row of SDSRotulos, so abreRotulo must have opened it; both columns come
    // from the cadfabr left join and may be null.
    return {{QStringLiteral("CNPJ"), SDSRotulos->fieldByName(QStringLiteral("CGCCPF")).asString()},
            {QStringLiteral("DescFabri"), SDSRotulos->fieldByName(QStringLiteral("DESCRICAO")).asString()}};
}

bool ImpressaoRotulo::buscaEtiquetas(const QString &codigo, int modelo)
{
    const QString base = QStringLiteral("select produto.*, prodcorvelin.*, cadfabr.cgccpf, cadfabr.descricao "
                                        "from produto "
                                        "inner join prodcorvelin on prodcorvelin.codprod = produto.codprod "
                                        "left join cadfabr on cadfabr.codfabric = produto.codfabric "
                                        "where PRODCORVELIN.codprod = :CodProd");
    Produto->close();
    // Here the model is bound as text, while abreRotulo binds it as an integer.
    Produto->setSql(base + QStringLiteral(" and ProdCorvelin.MODELOROTULO = :Modelo"));
    Produto->paramByName(QStringLiteral("CodProd")).setAsString(codigo);
    Produto->paramByName(QStringLiteral("Modelo")).setAsString(QString::number(modelo));
    Produto->open();
    // When no row has the model, the statement is rebuilt without the model filter, so a product
    // with labels only of model 7 still lists them when model 9 is asked for.
    if (Produto->isEmpty()) {
        // Every label row of the product, whatever its model.
        Produto->close();
        Produto->setSql(base);
        Produto->paramByName(QStringLiteral("CodProd")).setAsString(codigo);
        Produto->open();
    }
    // The mask is set again on each search; a FILIAIS table without a CGC field is left as it is.
    if (FFiliais) {
        if (db::Field *cgc = FFiliais->findField(QStringLiteral("CGC")))
            cgc->setEditMask(QStringLiteral("99.999.999/9999-99;0; "));
    }
    return !Produto->isEmpty();
}

void ImpressaoRotulo::copiaEtiquetaEscolhida()
{
    // Old rows are removed so the dataset holds only the chosen label row.
    if (cdsProdutosAux->isActive())
        cdsProdutosAux->emptyDataSet();
    // Fields are rebuilt only when the count differs from Produto's; with equal counts the layout
    // is reused and only created if not yet active.
    if (cdsProdutosAux->fieldCount() != Produto->fieldCount()) {
        cdsProdutosAux->clearFieldDefs();
        for (int i = 0; i < Produto->fieldCount(); ++i) {
            const db::Field &f = Produto->field(i);
            cdsProdutosAux->addFieldDef(f.name(), f.type(), f.size(), f.scale());
        }
        cdsProdutosAux->createDataSet();
    } else if (!cdsProdutosAux->isActive()) {
        cdsProdutosAux->createDataSet();
    }
    cdsProdutosAux->append();
    // Values are copied by position, which relies on the fields having been built from Produto's
    // in the same order.
    for (int i = 0; i < Produto->fieldCount(); ++i)
        cdsProdutosAux->field(i).setValue(Produto->field(i).value());
    cdsProdutosAux->post();
}

void ImpressaoRotulo::posicionaFilial(int modelo)
{
    // Only models 5 and 6 print FILIAIS; locate moves its cursor to the row whose CODEMPRESA
    // equals CodEmpresaLogada.
    if ((modelo == 5 || modelo == 6) && FFiliais && FFiliais->isActive())
        FFiliais->locate(QStringLiteral("CODEMPRESA"), CodEmpresaLogada);
}

ImpressaoRotulo::Variaveis ImpressaoRotulo::variaveisEmbalagem()
{
    // The settings are read on each call, so a change to them shows in the next print.
    const Configuracao &c = Configuracao::instancia();
    return {{QStringLiteral("EnvasadorNome"), c.envasadorNome()},
            {QStringLiteral("EnvasadorMarca"), c.envasadorMarca()},
            {QStringLiteral("EnvasadorCidadeUF"), c.envasadorCidadeUF()},
            {QStringLiteral("EnvasadorCNPJ"), c.envasadorCNPJ()},
            {QStringLiteral("EnvasadorFones"), c.envasadorFones()}};
}
