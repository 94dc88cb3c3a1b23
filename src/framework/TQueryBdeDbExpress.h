#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace db
{
class DataSet;
class Field;
class Param;
class Params;
class SqlQuery;
} // namespace db

// One query over either face of the data layer: given a db::Connection it runs through a query on
// that connection; given a db::Database, through a query that reaches the database by its name.
// Create one per query, set the SQL text and parameters, Open, read fields, and let it go.
class TQueryBdeDbExpress
{
public:
    // Throws rtl::Exception "Objeto de conexão não informado" for nullptr and "Objeto de conexão
    // inválido" for an object that is neither face.
    explicit TQueryBdeDbExpress(QObject *Conexao);
    virtual ~TQueryBdeDbExpress();

    TQueryBdeDbExpress(const TQueryBdeDbExpress &) = delete;
    TQueryBdeDbExpress &operator=(const TQueryBdeDbExpress &) = delete;

    // The SQL text and its parameters; each throws "Tipo de dataset desconhecido." when the wrapped
    // dataset is not a query.
    QString SQL() const;
    void setSQL(const QString &sql);
    void setSQL(const QStringList &lines);
    void addSQL(const QString &line);
    db::Params &Params();
    db::Param &ParamByName(const QString &name);

    void Open(); // runs the SQL again when already open
    void Close();
    bool IsEmpty() const;
    db::Field &FieldByName(const QString &name) const;
    void First();
    void Next();
    bool Eof() const;

    db::DataSet &DataSet() const { return *FDataSet; }
    QObject *Conexao() const { return FConexao; }

protected:
    // Wraps a dataset of the caller's choice.
    TQueryBdeDbExpress(std::unique_ptr<db::DataSet> dataSet, QObject *Conexao);

private:
    db::SqlQuery &query() const;

    std::unique_ptr<db::DataSet> FDataSet;
    QObject *FConexao = nullptr;
};
