/*
 * Runs a stored procedure by name. execProc reads the procedure's declared parameters from
 * rdb$procedure_parameters and binds the values of same-named entries in params() to its inputs in
 * declared order. It then runs an EXECUTE PROCEDURE statement in a write transaction and copies
 * the returned values back into params() by position. The connection is either set directly or
 * looked up by database name on each call.
 */
#include "platform/db/StoredProc.h"

#include "platform/db/Attachment.h"
#include "platform/db/Database.h"
#include "platform/rtl/Exception.h"

#include <QRegularExpression>

namespace db
{

StoredProc::StoredProc(QObject *parent) : QObject(parent) {}

StoredProc::StoredProc(ConnectionBase *connection, QObject *parent)
    : QObject(parent), m_connection(connection)
{
}

ConnectionBase *StoredProc::connection() const
{
    if (m_connection)
        return m_connection;
    // A directly set connection wins. Otherwise the registered database is looked up on every
    // call, so an empty or unknown name gives nullptr and execProc raises.
    return m_databaseName.isEmpty() ? nullptr : Database::find(m_databaseName);
}

void StoredProc::setStoredProcName(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    const QString trimmed = name.trimmed();
    // The name is spliced into the SQL text rather than bound, so only a plain identifier is
    // accepted. It is stored uppercased for the catalog comparison with rdb$procedure_name.
    if (!identifier.match(trimmed).hasMatch())
        throw rtl::Exception(QStringLiteral("Nome de procedimento inválido: %1").arg(name));
    m_name = trimmed.toUpper();
}

void StoredProc::execProc()
{
    ConnectionBase *conn = connection();
    if (!conn)
        throw rtl::Exception(
            QStringLiteral("Nenhuma conexão foi definida para o procedimento %1.").arg(m_name));
    if (m_name.isEmpty())
        throw rtl::Exception(QStringLiteral("O nome do procedimento não foi informado."));
    try {
        Attachment &att = conn->attachment();
        // The procedure's own parameters, inputs first.
        QStringList inputs, outputs;
        {
            Transaction &tr = conn->readTransaction();
            Statement st(
                att, tr,
                QStringLiteral(
                    "select trim(rdb$parameter_name), rdb$parameter_type from rdb$procedure_parameters "
                    "where rdb$procedure_name = ? order by rdb$parameter_type, rdb$parameter_number"));
            auto cursor = st.open(tr, {m_name});
            QVariantList row;
            // A parameter type of 0 is an input and any other value an output. The ORDER BY puts
            // inputs first, each group in parameter-number order, which is the positional order
            // the statement uses.
            while (cursor->fetch(row))
                (row[1].toInt() == 0 ? inputs : outputs) << row[0].toString();
        }
        QVariantList values;
        // An input absent from params() binds as NULL. For example, inputs A and B with only B set
        // give the values (NULL, B's value).
        for (const QString &name : inputs) {
            const Param *p = m_params.find(name);
            values << (p ? p->value() : QVariant());
        }
        QString sql = QStringLiteral("execute procedure ") + m_name;
        // With no inputs the statement is just "execute procedure NAME", with no empty
        // parentheses.
        if (!inputs.isEmpty())
            sql += QLatin1Char('(') +
                   QStringList(inputs.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                   QLatin1Char(')');
        QVariantList out;
        conn->inWriteTransaction([&](Transaction &tr) {
            Statement st(att, tr, sql);
            st.execute(tr, values, &out);
        });
        // Outputs pair with returned values by position, and the shorter list bounds the loop.
        for (int i = 0; i < outputs.size() && i < out.size(); ++i)
            m_params.add(outputs[i], out[i]);
    } catch (const std::exception &e) {
        // Failures from the catalog read and from the execute both go through the connection's
        // rethrow.
        conn->rethrow(e);
    }
}

} // namespace db
