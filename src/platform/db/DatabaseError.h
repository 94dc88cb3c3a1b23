#pragma once

#include "platform/rtl/Exception.h"

#include <QList>

namespace db
{

// An error reported by Firebird: the engine's own message text (never a password), its SQLCODE and the
// GDS codes of the status vector (the first one is gdsCode()).
class DatabaseError : public rtl::Exception
{
public:
    explicit DatabaseError(QString message, int sqlCode = 0, QList<qint64> gdsCodes = {});

    int sqlCode() const { return m_sqlCode; }
    qint64 gdsCode() const { return m_gdsCodes.isEmpty() ? 0 : m_gdsCodes.first(); }
    const QList<qint64> &gdsCodes() const { return m_gdsCodes; }
    bool hasGdsCode(qint64 code) const { return m_gdsCodes.contains(code); }

    // The server went away or the attachment was shut down: the connection must be made again.
    bool isLostConnection() const;
    // "Table unknown" (isc_dsql_relation_err, SQLCODE -204).
    bool isTableUnknown() const;
    // A lock conflict or lock wait timeout with another transaction.
    bool isLockConflict() const;
    // The embedded engine cannot open the file: another process (another copy of the program with its own
    // engine, or a server) has it open (isc_already_opened, under isc_io_error).
    bool isDatabaseInUse() const;

private:
    int m_sqlCode;
    QList<qint64> m_gdsCodes;
};

// True when `e` is a DatabaseError saying the table is unknown.
bool isTableUnknown(const std::exception &e);

} // namespace db
