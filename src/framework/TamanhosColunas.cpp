/*
 * Gives a column's declared character length. On the first request for a table it reads all of
 * that table's CHAR and VARCHAR columns from the system tables into FTamanhos, and it answers
 * later requests for that table from the cache.
 */
#include "framework/TamanhosColunas.h"

#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

int TamanhosColunas::tamanho(const QString &Tabela, const QString &Coluna)
{
    const QString nome = Tabela.toUpper();
    auto lidos = FTamanhos.constFind(nome);
    if (lidos == FTamanhos.constEnd()) {
        db::SqlQuery q(FConexao);
        q.setSql(QStringLiteral("Select Trim(Rf.Rdb$Field_Name) As Coluna, F.Rdb$Character_Length As Tamanho"
                                " From Rdb$Relation_Fields Rf"
                                " Join Rdb$Fields F On F.Rdb$Field_Name = Rf.Rdb$Field_Source"
                                " Where Rf.Rdb$Relation_Name = :Tabela And F.Rdb$Field_Type In (14, 37)"));
        q.paramByName(QStringLiteral("Tabela")).setAsString(nome);
        q.open();
        QHash<QString, int> tamanhos;
        for (q.first(); !q.eof(); q.next())
            tamanhos.insert(q.fieldByName(QStringLiteral("COLUNA")).asString(),
                            q.fieldByName(QStringLiteral("TAMANHO")).asInteger());
        // A table with no text columns, or no such table, is cached as an empty hash. It is not
        // queried again, and all its columns give 0.
        lidos = FTamanhos.insert(nome, tamanhos);
    }
    // Table and column are both upper-cased, so "produto"/"descricao" and "PRODUTO"/"DESCRICAO"
    // find the same entry.
    return lidos->value(Coluna.toUpper(), 0);
}
