/*
 * Runs the supplier search without a window. MontaSqlFornecedor builds the base select from the
 * "COMBOFORNECE" configuration row and keeps only the column names that the system tables confirm.
 * Pesquisa appends a filter, the active-supplier test and the ordering to that base, then opens
 * FFornece. Atual reads the current row, and Devolve copies a choice into the hand-back globals.
 * FSqlBase links the two steps: until MontaSqlFornecedor runs, it holds the default statement.
 */
#include "search/PesquisaFornecedor.h"

#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "search/CamposPesquisa.h"
#include "search/SqlPesqProduto.h"

#include <QSet>

// These values are written only by Devolve.
QString PesqCodFornec;
QString PesqNomeFornec;

namespace
{

// The columns of a table, upper-cased, from the system tables.
QSet<QString> colunasDe(db::ConnectionBase *conexao, const QString &tabela)
{
    // The system-table names come back as fixed-width text, so each one is trimmed and upper-cased
    // before it goes into the set. A table that does not exist gives an empty set, so none of its
    // columns is ever selected.
    db::SqlQuery q(conexao);
    q.setSql(QStringLiteral(
        "Select Rdb$Field_Name As Campo From Rdb$Relation_Fields Where Rdb$Relation_Name = :PTabela"));
    q.paramByName(QStringLiteral("PTabela")).setAsString(tabela);
    q.open();
    QSet<QString> colunas;
    for (q.first(); !q.eof(); q.next())
        colunas.insert(q.field(0).asString().trimmed().toUpper());
    return colunas;
}

// The statement without a configuration row.
QString SqlPadrao()
{
    return QStringLiteral(" select Nome, CodFornec, NomeFantasia, CGCCPF from Fornece ");
}

} // namespace

PesquisaFornecedor::PesquisaFornecedor(db::ConnectionBase *DbQuorian, db::Connection *CnQuorian,
                                       QObject *parent)
    : QObject(parent), FDbQuorian(DbQuorian), FCnQuorian(CnQuorian), FSqlBase(SqlPadrao())
{
    FFornece = new db::SqlQuery(FDbQuorian, this);
    FConfPesquisa = new db::SqlQuery(FDbQuorian, this);
    FConfPesquisa->setSql(QStringLiteral("select * from ConfPesquisa where Tabela = :PTabela"));
}

QStringList PesquisaFornecedor::MontaSqlFornecedor()
{
    // A failed open and an empty configuration both fall back to the default statement and return
    // an empty column list.
    const bool temLinha = CamposPesquisa::AbreConfPesquisa(*FConfPesquisa, QStringLiteral("COMBOFORNECE")) &&
                          !FConfPesquisa->isEmpty();
    if (!temLinha) {
        FSqlBase = SqlPadrao();
        return {};
    }
    // Only names of real columns reach the statement: the list is written by other programs too.
    const QSet<QString> fornece = colunasDe(FDbQuorian, QStringLiteral("FORNECE"));
    const QSet<QString> cidades = colunasDe(FDbQuorian, QStringLiteral("CIDADES"));
    const QSet<QString> tipoFor = colunasDe(FDbQuorian, QStringLiteral("TIPOFOR"));
    // CODFORNEC always leads, so Atual can read the code whatever the configuration lists. For
    // example, a list giving NOME, CIDADE and XYZ, where XYZ is not in FORNECE, yields the columns
    // CODFORNEC, NOME, CIDADE. The select then becomes Fornece.CODFORNEC, Fornece.NOME,
    // Cidades.CIDADE, with the Cidades join added.
    QStringList colunas{QStringLiteral("CODFORNEC")};
    QStringList selecao{QStringLiteral("Fornece.CODFORNEC")};
    bool comCidades = false, comTipoFor = false;
    for (const QString &nome : CamposPesquisa::Separa(CamposPesquisa::CamposDe(*FConfPesquisa))) {
        // CIDADE and DESCTIPO come from joined tables, so they take that table's prefix and turn
        // on the matching left join.
        if (nome == QLatin1String("CIDADE") && cidades.contains(nome)) {
            selecao << QStringLiteral("Cidades.CIDADE");
            comCidades = true;
        } else if (nome == QLatin1String("DESCTIPO") && tipoFor.contains(nome)) {
            selecao << QStringLiteral("TipoFor.DESCTIPO");
            comTipoFor = true;
        } else if (fornece.contains(nome)) {
            selecao << QStringLiteral("Fornece.") + nome;
        } else {
            // A name that no table confirms is left out of both lists, which keeps the grid's
            // columns in step with the select.
            continue;
        }
        colunas << nome;
    }
    QString sql =
        QStringLiteral(" select ") + selecao.join(QStringLiteral(", ")) + QStringLiteral(" from Fornece ");
    if (comCidades)
        sql += QStringLiteral(" left join Cidades on Cidades.CodCidade = Fornece.CodCidade ");
    if (comTipoFor)
        sql += QStringLiteral(" left join TipoFor on TipoFor.CodTipo = Fornece.CodTipo ");
    FSqlBase = sql;
    return colunas;
}

bool PesquisaFornecedor::Pesquisa(int TipoPesquisa, bool Contendo, const QString &Texto)
{
    FFornece->close();
    QString campo = QStringLiteral("Fornece.Nome");
    QString texto = Texto;
    switch (TipoPesquisa) {
    case NomeFantasia:
        campo = QStringLiteral("Fornece.NomeFantasia");
        break;
    case CpfCnpj:
        campo = QStringLiteral("Fornece.CgcCpf");
        // Dots, dashes and slashes are removed before comparing, so "12.345-6/7" is searched as
        // "1234567".
        texto.remove(QLatin1Char('.')).remove(QLatin1Char('-')).remove(QLatin1Char('/'));
        break;
    default:
        break;
    }
    // A text longer than any name can match nothing, and Firebird refuses a parameter longer than its cast.
    texto = texto.left(255);
    QString condicao;
    if (Contendo) {
        // Contendo puts a wildcard on both sides of the text, so the text may match anywhere in
        // the column.
        condicao = QStringLiteral(" where %1 like '%' || CAST(:PTEXTO AS VARCHAR(255)) || '%' ").arg(campo);
    } else {
        // STARTING WITH lets an index serve the prefix; the LIKE keeps the wildcards a user may type.
        condicao = QStringLiteral(" where %1 starting with CAST(:PPREFIXO AS VARCHAR(255)) "
                                  " and %1 like CAST(:PTEXTO AS VARCHAR(255)) || '%' ")
                       .arg(campo);
    }
    // The base statement ends after its FROM and joins. The condition therefore supplies the
    // WHERE, and the active test is added with AND. A supplier whose Ativo is NULL is still
    // listed.
    FFornece->setSql(
        FSqlBase + condicao +
        QStringLiteral(" and (Fornece.Ativo = 'S' or Fornece.Ativo is null)  order by Fornece.Nome"));
    FFornece->paramByName(QStringLiteral("PTEXTO")).setAsString(texto);
    if (!Contendo)
        FFornece->paramByName(QStringLiteral("PPREFIXO")).setAsString(PrefixoDoPadrao(texto));
    FFornece->open();
    // True when at least one supplier came back.
    return !FFornece->isEmpty();
}

void PesquisaFornecedor::Limpa()
{
    FFornece->close();
}

bool PesquisaFornecedor::PodeConfigurar() const
{
    return UsuarioGerente(FCnQuorian, UsuarioLogado);
}

std::optional<PesquisaFornecedor::Fornecedor> PesquisaFornecedor::Atual() const
{
    if (!FFornece->isActive() || FFornece->isEmpty())
        return std::nullopt;
    // NOME is missing when the configured list leaves it out, and the name is then empty.
    // CODFORNEC is always selected, so fieldByName can read it directly.
    const db::Field *nome = FFornece->findField(QStringLiteral("NOME"));
    return Fornecedor{FFornece->fieldByName(QStringLiteral("CODFORNEC")).asString(),
                      nome ? nome->asString() : QString()};
}

void PesquisaFornecedor::Devolve(const std::optional<Fornecedor> &Escolhido)
{
    // An empty choice clears both globals.
    PesqCodFornec = Escolhido ? Escolhido->codFornec : QString();
    PesqNomeFornec = Escolhido ? Escolhido->nome : QString();
}
