#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

namespace db
{
class Connection;
class DataSet;
class SqlQuery;
} // namespace db

// The data of a label print without the window: the queries that fill the reports, on the main window's
// SQL connection, every value bound as a parameter. Nothing is written to the database.
//
// Models 0 to 4 print the label record of the product and model (`SDSRotulos`, "FRDBRotulos"), the
// product's nutrients (`SDSNutrientes`, "FRDBNutrientes") and the label's supplier (`SDSCadFabr`,
// "FRDBCadFabr"); models 5 to 10 find the product's label rows (`Produto`) and print the one chosen,
// copied to `cdsProdutosAux` ("FRDBProdutos"), "Caixa" and "Dulvix" with the logged branch
// ("FRDBFiliais", the main window's FILIAIS table).
class ImpressaoRotulo : public QObject
{
public:
    using Variaveis = QList<QPair<QString, QVariant>>;

    // CnQuorian: the main window's SQL connection; Filiais: the main window's FILIAIS table (may be null).
    ImpressaoRotulo(db::Connection *CnQuorian, db::DataSet *Filiais, QObject *parent = nullptr);

    db::SqlQuery *SDSRotulos;
    db::SqlQuery *SDSNutrientes;
    db::SqlQuery *SDSCadFabr;
    db::SqlQuery *Produto;
    db::DataSet *cdsProdutosAux;
    db::DataSet *Filiais() const { return FFiliais; }

    // The datasets under the names the templates use.
    QList<QPair<QString, db::DataSet *>> dataSets() const;

    // The template files are found by rtl::locateFile (the program's folder, then the user's and the
    // system's folders) unless a test points them at one folder (an empty path goes back to the lookup).
    static void defineDiretorioModelos(const QString &diretorio);
    // The path of a template file, its name found whatever its case; empty when there is none.
    static QString localizaModelo(const QString &arquivo);

    // Models 0 to 4: opens the label record of the product and model, the product's nutrients and the
    // label's supplier; false when the product has no label of that model.
    bool abreRotulo(const QString &codigo, int modelo);
    // The variables "CNPJ" and "DescFabri" of the open label record.
    Variaveis variaveisRotulo() const;

    // Models 5 to 10: the product's label rows of that model, else every label row of the product;
    // false when there is none. FILIAIS' "CGC" gets its mask.
    bool buscaEtiquetas(const QString &codigo, int modelo);
    // Copies the current row of `Produto` into `cdsProdutosAux` (its fields made from Produto's).
    void copiaEtiquetaEscolhida();
    // Puts FILIAIS on the logged branch for the models that print it ("Caixa" and "Dulvix").
    void posicionaFilial(int modelo);
    // The label owner's variables of the packaging reports ("EnvasadorNome", ...), from the settings.
    static Variaveis variaveisEmbalagem();

private:
    db::Connection *FCnQuorian;
    db::DataSet *FFiliais;
};
