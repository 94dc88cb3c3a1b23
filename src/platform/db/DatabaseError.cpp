/*
 * Classifies a Firebird error by searching the whole list of GDS codes it carries, not just the
 * first code. Each predicate is a membership test on that list.
 */
#include "platform/db/DatabaseError.h"

#include <ibase.h>

namespace db
{

DatabaseError::DatabaseError(QString message, int sqlCode, QList<qint64> gdsCodes)
    : rtl::Exception(std::move(message)), m_sqlCode(sqlCode), m_gdsCodes(std::move(gdsCodes))
{
}

bool DatabaseError::isLostConnection() const
{
    // A match with any code in the status vector counts, wherever it appears in the list.
    static const qint64 codes[] = {isc_network_error,      isc_net_read_err, isc_net_write_err,
                                   isc_lost_db_connection, isc_conn_lost,    isc_att_shutdown,
                                   isc_shutdown,           isc_bad_db_handle};
    for (qint64 code : codes)
        if (hasGdsCode(code))
            return true;
    return false;
}

bool DatabaseError::isTableUnknown() const
{
    return hasGdsCode(isc_dsql_relation_err);
}

bool DatabaseError::isLockConflict() const
{
    return hasGdsCode(isc_lock_conflict) || hasGdsCode(isc_deadlock) || hasGdsCode(isc_update_conflict) ||
           hasGdsCode(isc_lock_timeout);
}

bool DatabaseError::isDatabaseInUse() const
{
    return hasGdsCode(isc_already_opened);
}

// Lets a catch site holding only a std::exception ask the question. Any other exception type fails
// the cast and gives false.
bool isTableUnknown(const std::exception &e)
{
    auto *error = dynamic_cast<const DatabaseError *>(&e);
    return error && error->isTableUnknown();
}

} // namespace db
