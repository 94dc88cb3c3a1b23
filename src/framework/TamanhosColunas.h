#pragma once

#include <QHash>
#include <QString>

namespace db
{
class ConnectionBase;
}

// The characters the text columns of a table hold, as the database declares them (RDB$RELATION_FIELDS
// and RDB$FIELDS), read once per table: a box takes no more than its column holds, and an ERP with
// wider columns keeps them.
class TamanhosColunas
{
public:
    explicit TamanhosColunas(db::ConnectionBase *Conexao) : FConexao(Conexao) {}

    // 0 for a column that is no CHAR or VARCHAR, or that the table lacks.
    int tamanho(const QString &Tabela, const QString &Coluna);

private:
    db::ConnectionBase *FConexao;
    QHash<QString, QHash<QString, int>> FTamanhos; // per table
};
