// Database and system routines of unit funcoes.
#include "framework/funcoes.h"

#include "framework/Entidade.h"
#include "platform/db/AliasFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Exception.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <algorithm>

namespace
{

bool identificadorSimples(const QString &nome)
{
    // The name must start with a letter, followed only by letters, digits, _ or $. \A and \z
    // anchor the whole string, so "PARAWEB" passes while "A B", "X;Y" or an empty name fail. This
    // check is what lets ConsultaValor paste names into SQL text.
    static const QRegularExpression re(QStringLiteral("\\A[A-Za-z][A-Za-z0-9_$]*\\z"));
    return re.match(nome).hasMatch();
}

// Runs a count query and answers whether the count is above 0.
bool contaAcimaDeZero(db::ConnectionBase *Conexao, const QString &sql, const db::Params &params,
                      const QString &campo)
{
    bool acima = false;
    // acima stays false if the callback is never run for a row.
    entidade::lePrimeiraLinha(Conexao, sql, params, [&](const db::DataSet &consulta) {
        acima = consulta.fieldByName(campo).asInteger() > 0;
    });
    return acima;
}

} // namespace

QString DiretorioAliasBDE(const QString &Alias, int Inicio)
{
    // This is checked before params is read, so a missing file gives the not-found message instead
    // of an empty result.
    if (!db::AliasFile::exists())
        throw db::DatabaseError(db::AliasFile::notFoundMessage());
    const QStringList linhas = db::AliasFile::params(Alias).lines();
    if (linhas.isEmpty())
        return QString();
    // This turns indexOf's 0-based index into a 1-based position, with 0 for absent. For "SERVER
    // NAME=C:\DB\Quorian.gdb", Quorian is at index 18, so p = 19.
    const int p = int(linhas.join(QLatin1String("\r\n")).toUpper().indexOf(Alias.toUpper())) + 1; // 0: absent
    // quantos is the length from Inicio up to the alias name. With p = 19 and Inicio = 13 it is 6.
    // It is zero or less when the name starts at or before Inicio.
    const int quantos = p - Inicio;
    if (p == 0 || quantos <= 0)
        return QString();
    // With the example above, mid(12, 6) gives "C:\DB\". An Inicio below 1 is taken as 1, so mid
    // never starts before the text.
    return linhas.first().mid(std::max(Inicio, 1) - 1, quantos).trimmed();
}

void CopiaParametrosBDE(db::Connection *Conexao, db::Database *Banco)
{
    // The native database's own SERVER NAME wins; the Quorian alias is read only when that is
    // blank.
    QString servidor = Banco->params().value(QStringLiteral("SERVER NAME"));
    if (servidor.trimmed().isEmpty()) {
        // No try at a database the alias file does not name: the file missing, unreadable or without the
        // alias.
        db::AliasFile::check(QStringLiteral("Quorian"));
        servidor = db::AliasFile::params(QStringLiteral("Quorian")).value(QStringLiteral("SERVER NAME"));
    }
    // As a last resort the alias folder is used. If DiretorioAliasBDE finds nothing, the path is
    // just "Quorian.gdb".
    if (servidor.trimmed().isEmpty())
        servidor = DiretorioAliasBDE(QStringLiteral("Quorian"), 13) + QStringLiteral("Quorian.gdb");
    Conexao->setParam(QStringLiteral("DataBase"), servidor);
    // The user and password always come from the native database, whichever source gave the path.
    Conexao->setParam(QStringLiteral("User_Name"), Banco->params().value(QStringLiteral("USER NAME")));
    Conexao->setParam(QStringLiteral("Password"), Banco->params().value(QStringLiteral("PASSWORD")));
}

QString NomeConfigImpressora(db::ConnectionBase *Conexao, const QString &Nome)
{
    db::SqlQuery q(Conexao);
    q.setSql(QStringLiteral("Select ConfigImpressoraPorFilial From ParaCad"));
    q.open();
    // Only the first row is read, and an empty ParaCad keeps the plain name. For example, branch
    // "03" and the name "NFE" give "03NFE".
    if (!q.isEmpty() &&
        q.fieldByName(QStringLiteral("ConfigImpressoraPorFilial")).asString() == QLatin1String("S"))
        return CodEmpresaLogada + Nome;
    return Nome;
}

namespace
{

// Every whole reference Tabela.Coluna (any case) to one of the columns, written Destino.Coluna with the
// column as listed; a longer name that begins with a listed one (Produto.PrecoCusto) is left alone.
QString trocaTabela(const QString &Sql, const char *Tabela, const QStringList &Colunas, const char *Destino)
{
    static const QString limite = QStringLiteral("[A-Za-z0-9_$]");
    // Tabela and the column names are inserted into the pattern unescaped, so callers pass plain
    // names. The lookbehind rejects a reference glued to a longer name or qualifier, such as
    // "XProduto.Preco". The lookahead makes "Produto.Preco2" backtrack from Preco to Preco2 and
    // rejects "Produto.PrecoCusto" outright.
    const QRegularExpression referencia(
        QStringLiteral("(?<![A-Za-z0-9_$.])%1\\.(%2)(?!%3)")
            .arg(QLatin1String(Tabela), Colunas.join(QLatin1Char('|')), limite),
        QRegularExpression::CaseInsensitiveOption);
    QString sql;
    qsizetype inicio = 0;
    for (auto it = referencia.globalMatch(Sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString coluna = m.captured(1);
        // The captured text can differ in case from the list, so the listed spelling is looked up.
        // It is always found, because the pattern matches only listed names.
        const auto listada = std::find_if(Colunas.cbegin(), Colunas.cend(), [&](const QString &c) {
            return c.compare(coluna, Qt::CaseInsensitive) == 0;
        });
        // The text between matches is copied untouched; only the table prefix and the column
        // spelling change.
        sql += Sql.mid(inicio, m.capturedStart() - inicio) + QLatin1String(Destino) + QLatin1Char('.') +
               *listada;
        inicio = m.capturedEnd();
    }
    // With no match the loop never runs and Sql comes back unchanged.
    return sql + Sql.mid(inicio);
}

} // namespace

QString AjustaSqlPrecoFilial(const QString &Sql)
{
    // For example, "Select Produto.Preco, Produto.PrecoCusto" becomes "Select PrecoFilial.Preco,
    // Produto.PrecoCusto".
    static const QStringList colunas = {QStringLiteral("Preco"),           QStringLiteral("Preco2"),
                                        QStringLiteral("Preco3"),          QStringLiteral("Preco4"),
                                        QStringLiteral("DescricaoPreco"),  QStringLiteral("DescricaoPreco2"),
                                        QStringLiteral("DescricaoPreco3"), QStringLiteral("DescricaoPreco4"),
                                        QStringLiteral("Lucro"),           QStringLiteral("Lucro2"),
                                        QStringLiteral("Lucro3"),          QStringLiteral("Lucro4"),
                                        QStringLiteral("DataIniPromo"),    QStringLiteral("DataFimPromo"),
                                        QStringLiteral("PrecoPromo")};
    // The first pass never writes these four names, so the second pass only changes references
    // already in the input. It moves them back to "produto", written in lower case.
    static const QStringList deVolta = {QStringLiteral("lucrosubstrib"), QStringLiteral("precodolar"),
                                        QStringLiteral("lucroprevisto"), QStringLiteral("preco_anterior")};
    // Whole column names only: the columns of PRODUTO whose names begin with these (PRECOCUSTO,
    // PRECODOLAR, LUCROPREVISTO...) are not the branch's prices.
    return trocaTabela(trocaTabela(Sql, "Produto", colunas, "PrecoFilial"), "precofilial", deVolta,
                       "produto");
}

QString ConsultaValor(const QString &Tabela, const QString &Campo, db::ConnectionBase *Conexao,
                      const QString &Condicao, const db::Params &Parametros)
{
    // Both names are rejected here, before any query, with an rtl::Exception that is raised
    // outside the try. Condicao is pasted in as given.
    if (!identificadorSimples(Tabela))
        throw rtl::Exception(QStringLiteral("Nome de tabela inválido: \"%1\".").arg(Tabela));
    if (!identificadorSimples(Campo))
        throw rtl::Exception(QStringLiteral("Nome de campo inválido: \"%1\".").arg(Campo));
    try {
        db::SqlQuery q(Conexao);
        QString sql = QStringLiteral("Select %1 From %2").arg(Campo, Tabela);
        if (!Condicao.trimmed().isEmpty())
            sql += QStringLiteral(" Where ") + Condicao;
        q.setSql(sql);
        for (const db::Param &p : Parametros)
            q.paramByName(p.name()).setValue(p.value());
        q.open();
        // Only the first row counts. With no row the result is an empty string, the same as an
        // empty value.
        return q.isEmpty() ? QString() : q.fieldByName(Campo).asString();
    } catch (const std::exception &e) {
        // Any failure during the query becomes an rtl::Exception with the same message, so callers
        // need to catch only one type.
        throw rtl::Exception(rtl::Exception::messageOf(e));
    }
}

bool ExisteTabela(db::ConnectionBase *Conexao, const QString &Tabela)
{
    // Columns are counted, so a table or view is found only when it has at least one column. The
    // name is upper-cased to match how unquoted names are stored.
    return contaAcimaDeZero(Conexao,
                            QStringLiteral("Select Count(*) as Total From Rdb$Relation_Fields "
                                           "Where Rdb$Relation_Name = :PTabela"),
                            {{QStringLiteral("PTabela"), Tabela.toUpper()}}, QStringLiteral("Total"));
}

bool ExisteCampo(db::ConnectionBase *Conexao, const QString &Tabela, const QString &Campo)
{
    // A count above 0 means the column exists. Both names are upper-cased, so a column created
    // with a quoted mixed-case name is not found.
    return contaAcimaDeZero(
        Conexao,
        QStringLiteral("Select Count(*) as Total From Rdb$Relation_Fields "
                       "Where Rdb$Relation_Name = :PTabela and Rdb$Field_Name = :PCampo"),
        {{QStringLiteral("PTabela"), Tabela.toUpper()}, {QStringLiteral("PCampo"), Campo.toUpper()}},
        QStringLiteral("Total"));
}

bool TFuncoesBD::ExisteTabela(db::ConnectionBase *Conexao, const QString &Tabela)
{
    // Rows of RDB$RELATIONS are counted rather than columns, with the RDB$FLAGS = 1 filter added.
    return contaAcimaDeZero(Conexao,
                            QStringLiteral("SELECT COUNT(*) AS TOTAL FROM RDB$RELATIONS "
                                           "WHERE RDB$FLAGS = 1 AND RDB$RELATION_NAME = :TABELA"),
                            {{QStringLiteral("TABELA"), Tabela.toUpper()}}, QStringLiteral("TOTAL"));
}

bool ExisteProcedure(const QString &Nome, db::ConnectionBase *Conexao)
{
    // upper() is applied to the stored name as well, so a procedure created with a quoted
    // lower-case name is found too.
    return contaAcimaDeZero(Conexao,
                            QStringLiteral("select count(*) as existe from rdb$procedures "
                                           "where upper(rdb$procedure_name) = :NOME"),
                            {{QStringLiteral("NOME"), Nome.toUpper()}}, QStringLiteral("existe"));
}

void AlteraContexto(const QString &Usuario, const QString &Filial, const QString &Titulo)
{
    db::SqlQuery q;
    // This uses the database named DbQuorian, not a connection passed in; the procedure's outputs
    // are not read.
    q.setDatabaseName(QStringLiteral("DbQuorian"));
    q.setSql(QStringLiteral("EXECUTE PROCEDURE PALTERA_CONTEXTO(:USUARIO, :FILIAL, :TITULO)"));
    q.paramByName(QStringLiteral("USUARIO")).setAsString(Usuario);
    q.paramByName(QStringLiteral("FILIAL")).setAsString(Filial);
    q.paramByName(QStringLiteral("TITULO")).setAsString(Titulo);
    q.execSql();
}

QString NomeComputador()
{
    // The name is cut at the first dot and then kept to 15 characters. For example, "pc01.rede"
    // gives "PC01".
    return QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0).toUpper().left(15);
}
