/*
 * Wraps one dataset behind SQL text, parameters, open/close and row navigation. The public
 * constructor builds a db::SqlQuery from the connection object, while the protected one takes any
 * dataset. Text and parameter calls reach the dataset only through query(), which demands a
 * SqlQuery. Opening, fields and navigation go to the dataset directly, so they also work for other
 * dataset kinds. The connection object is kept but not owned.
 */
#include "framework/TQueryBdeDbExpress.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"

namespace
{

std::unique_ptr<db::DataSet> criaQuery(QObject *conexao)
{
    if (!conexao)
        throw rtl::Exception(QStringLiteral("Objeto de conexão não informado"));
    if (auto *sql = qobject_cast<db::Connection *>(conexao))
        return std::make_unique<db::SqlQuery>(sql);
    // A db::Database is not bound to the query; the new query only takes its database name and
    // reaches that database by name.
    if (auto *nativo = qobject_cast<db::Database *>(conexao)) {
        auto query = std::make_unique<db::SqlQuery>();
        query->setDatabaseName(nativo->databaseName());
        return query;
    }
    throw rtl::Exception(QStringLiteral("Objeto de conexão inválido"));
}

} // namespace

// criaQuery runs before any member is stored, so a bad connection object throws and no wrapper
// comes into being.
TQueryBdeDbExpress::TQueryBdeDbExpress(QObject *Conexao) : FDataSet(criaQuery(Conexao)), FConexao(Conexao) {}

TQueryBdeDbExpress::TQueryBdeDbExpress(std::unique_ptr<db::DataSet> dataSet, QObject *Conexao)
    : FDataSet(std::move(dataSet)), FConexao(Conexao)
{
}

TQueryBdeDbExpress::~TQueryBdeDbExpress() = default;

db::SqlQuery &TQueryBdeDbExpress::query() const
{
    auto *q = qobject_cast<db::SqlQuery *>(FDataSet.get());
    if (!q)
        throw rtl::Exception(QStringLiteral("Tipo de dataset desconhecido."));
    return *q;
}

QString TQueryBdeDbExpress::SQL() const
{
    return query().sql();
}
void TQueryBdeDbExpress::setSQL(const QString &sql)
{
    query().setSql(sql);
}
void TQueryBdeDbExpress::setSQL(const QStringList &lines)
{
    query().setSql(lines);
}
void TQueryBdeDbExpress::addSQL(const QString &line)
{
    query().addSql(line);
}
db::Params &TQueryBdeDbExpress::Params()
{
    return query().params();
}
db::Param &TQueryBdeDbExpress::ParamByName(const QString &name)
{
    return Params().byName(name);
}

void TQueryBdeDbExpress::Open()
{
    // Closing first makes a second Open run the SQL again instead of keeping the rows already
    // fetched.
    FDataSet->close();
    FDataSet->open();
}

void TQueryBdeDbExpress::Close()
{
    FDataSet->close();
}
bool TQueryBdeDbExpress::IsEmpty() const
{
    return FDataSet->isEmpty();
}
db::Field &TQueryBdeDbExpress::FieldByName(const QString &name) const
{
    return FDataSet->fieldByName(name);
}
void TQueryBdeDbExpress::First()
{
    FDataSet->first();
}
void TQueryBdeDbExpress::Next()
{
    FDataSet->next();
}
bool TQueryBdeDbExpress::Eof() const
{
    return FDataSet->eof();
}
