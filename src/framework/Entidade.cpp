/*
 * Reads one result column into an entity member of each supported type, and fetches a query's
 * first row. The header's carrega and carregaPrimeira drive these functions column by column. A
 * NULL date becomes dataZero, and a switch is true only for a non-NULL integer 1.
 */
#include "framework/Entidade.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

namespace entidade
{

QDateTime dataZero()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

void le(const db::Field &campo, QString &destino, bool aparar)
{
    destino = aparar ? campo.asString().trimmed() : campo.asString();
}

void le(const db::Field &campo, qint32 &destino, bool)
{
    destino = campo.asInteger();
}

void le(const db::Field &campo, double &destino, bool)
{
    destino = campo.asFloat();
}

void le(const db::Field &campo, QDateTime &destino, bool)
{
    destino = campo.isNull() ? dataZero() : campo.asDateTime();
}

void le(const db::Field &campo, bool &destino, bool)
{
    destino = !campo.isNull() && campo.asInteger() == 1;
}

const db::Field *campo(const db::DataSet &consulta, const char *nome, bool opcional)
{
    const QString n = QString::fromLatin1(nome);
    // Required names go through fieldByName, so an unknown column raises the data layer's error.
    // Optional ones return findField's pointer, which carrega skips when it is null.
    return opcional ? consulta.findField(n) : &consulta.fieldByName(n);
}

bool lePrimeiraLinha(db::ConnectionBase *conexao, const QString &sql, const db::Params &params,
                     const std::function<void(const db::DataSet &)> &le)
{
    db::SqlQuery consulta(conexao);
    consulta.setSql(sql);
    for (const db::Param &p : params)
        consulta.paramByName(p.name()).setValue(p.value());
    consulta.open();
    if (consulta.isEmpty())
        return false;
    le(consulta);
    return true;
}

} // namespace entidade
