#pragma once

#include "platform/db/Param.h"
#include "platform/rtl/Exception.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <span>
#include <variant>

namespace db
{
class ConnectionBase;
class DataSet;
class Field;
} // namespace db

// Shared loading of entities that mirror one table row. Each entity declares one column table:
// the column's name in the result, the member it fills and whether the column may be absent.
// The member's type says how the column is read:
//   QString   text (NULL: empty)            qint32  integer (NULL: 0)
//   double    floating point (NULL: 0)      bool    integer, true only when it is 1
//   QDateTime date and time (NULL: the zero date, 30/12/1899 00:00)
namespace entidade
{

// The date-time that stands for "no date" (day 0 of the ERP's calendar).
QDateTime dataZero();

// A text switch is on only for the exact text "S".
inline bool ligado(const QString &valor)
{
    return valor == QLatin1String("S");
}

enum Presenca : quint8 {
    Obrigatoria = 0, // missing from the result: the load fails with the data layer's error
    Opcional = 1,    // read only when the result has it
    Aparada = 2,     // text with leading and trailing blanks removed (combines with the above)
};

template <class E> struct Coluna {
    using Membro = std::variant<QString E::*, qint32 E::*, double E::*, QDateTime E::*, bool E::*>;

    const char *nome;
    Membro membro;
    quint8 presenca = Obrigatoria;

    bool opcional() const { return presenca & Opcional; }
    bool aparada() const { return presenca & Aparada; }
};

// Reading one field into a member of each kind.
void le(const db::Field &campo, QString &destino, bool aparar);
void le(const db::Field &campo, qint32 &destino, bool aparar);
void le(const db::Field &campo, double &destino, bool aparar);
void le(const db::Field &campo, QDateTime &destino, bool aparar);
void le(const db::Field &campo, bool &destino, bool aparar);

// The field of that name in the current row: required ones through the data layer's lookup (which
// fails for an unknown name), optional ones nullptr when absent.
const db::Field *campo(const db::DataSet &consulta, const char *nome, bool opcional);

// Fills `entidade` from the current row of `consulta`, column by column in table order.
template <class E> void carrega(E &entidade, const db::DataSet &consulta, std::span<const Coluna<E>> colunas)
{
    for (const Coluna<E> &coluna : colunas) {
        const db::Field *f = campo(consulta, coluna.nome, coluna.opcional());
        if (!f)
            continue;
        std::visit([&](auto membro) { le(*f, entidade.*membro, coluna.aparada()); }, coluna.membro);
    }
}

// Runs one load; a failure becomes the error `frase` + CR + the inner message.
template <class F> auto carregaOuFalha(const QString &frase, F &&carga) -> decltype(carga())
{
    try {
        return carga();
    } catch (const std::exception &e) {
        throw rtl::Exception::wrap(frase, e);
    }
}

// Opens `sql` with `params` on `conexao` and, when the result has a row, runs `le` on the first one.
// Returns whether there was a row. Failures of the data layer pass through.
bool lePrimeiraLinha(db::ConnectionBase *conexao, const QString &sql, const db::Params &params,
                     const std::function<void(const db::DataSet &)> &le);

// A new E filled from the first row of `sql` (E::colunas()), or nullptr when the result is empty.
template <class E>
std::unique_ptr<E> carregaPrimeira(db::ConnectionBase *conexao, const QString &sql,
                                   const db::Params &params = {})
{
    std::unique_ptr<E> entidade;
    lePrimeiraLinha(conexao, sql, params, [&](const db::DataSet &consulta) {
        auto nova = std::make_unique<E>();
        carrega(*nova, consulta, E::colunas());
        entidade = std::move(nova);
    });
    return entidade;
}

} // namespace entidade
