#pragma once

#include <QString>
#include <QVariant>

class QAbstractItemModel;
namespace db
{
class DataSet;
}

// Class functions of the framework (never instantiated).
class TFuncoes
{
public:
    static QString AlinhaDireita(const QString &Texto, int Tamanho);
    static QString Espacos(int Quantidade);
    static QString ZerosEsquerda(const QString &Texto, int Tamanho);

    // Whether the system reports an internet connection (os::InternetState); without one, raises
    // the "Não foi encontrada conexão com a internet!" error when GeraErro is set.
    static bool VerificaInternet(bool GeraErro);

    static QVariant IIf(bool Condicao, const QVariant &ValorSim, const QVariant &ValorNao);

    // Writes the program resource ":/recursos/<TEXT|EXEFILE|DLLFILE>/<Recurso>" (Tipo 0, 1, 2) to
    // Diretorio (the program's folder when empty) / Arquivo, unless that file exists (whatever the
    // case of its name). Another Tipo writes nothing. A missing resource raises rtl::Exception.
    static void ExtraiRecurso(const QString &Recurso, const QString &Arquivo, const QString &Diretorio,
                              int Tipo);

    // Title click on a grid over a db::DataSetModel (Modelo, the grid's model): sorts by the column's field
    // (Prefixo + name) ascending, on the next click on the same title descending, then ascending again.
    // Nothing happens when DataSet is not open.
    static void OrdenaColunaGrid(QAbstractItemModel *Modelo, int Coluna, db::DataSet *DataSet,
                                 const QString &Prefixo);

    // Extracts the zip into the existing folder Destino, overwriting files; Filtro (optional) holds
    // wildcard patterns for the zip's top-level items. See os::extractZip.
    static void DescompactaZip(const QString &ArquivoZip, const QString &Destino,
                               const QString &Filtro = QString());
};
