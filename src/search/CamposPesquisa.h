#pragma once

#include <QString>
#include <QStringList>

namespace db
{
class ConnectionBase;
class SqlQuery;
} // namespace db

// The stored field list of CONFPESQUISA.CAMPOS: names in display order, each followed by "#"
// ("CODPROD#DESCRICAO#PRECO#"), shared by every user of the installation.
namespace CamposPesquisa
{

// The names of a stored list, upper-cased, in order. A missing final "#" is supplied; blanks
// around names and empty names are dropped.
QStringList Separa(const QString &Campos);
// The stored form of a list: each name followed by "#" ("" for no names).
QString Junta(const QStringList &Itens);

// What the location rule changed.
enum class TrocaLocal { Nenhuma, LocalParaLocalizacao, LocalizacaoParaLocal };

// The location rule: with ContEstoqueLocal 0 an item "LOCAL" becomes "LOCALIZACAO" when no item
// "LOCALIZACAO" exists; with ContEstoqueLocal above 0 an item "LOCALIZACAO" becomes "LOCAL".
// Only whole items are replaced.
TrocaLocal AcertaCampoLocal(QStringList &Itens, int ContEstoqueLocal);

// "Select * From ConfPesquisa" + line break + "Where Tabela = :Tabela".
QString SqlConfPesquisa();

// Opens the configuration query with Tabela = the key upper-cased. A database without the table
// counts as one without a configuration row: the query is left closed and false returned. Any
// other error is raised.
bool AbreConfPesquisa(db::SqlQuery &ConfPesquisa, const QString &Tabela);

// The stored list of the configuration row ("" without a row or a closed query).
QString CamposDe(const db::SqlQuery &ConfPesquisa);

} // namespace CamposPesquisa
