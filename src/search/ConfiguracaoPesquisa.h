#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace db
{
class Connection;
class ConnectionBase;
class SqlQuery;
} // namespace db

// The configuration of one search grid in CONFPESQUISA (the key `Tabela`, upper case): the stored field
// list, the decimals of value columns and the active-branch switch, with the fields its source offers.
// Opening creates the table when the database lacks it, adds missing columns, and inserts the key's row
// when there is none. The row and the field source are read through DbQuorian; two parameter queries
// and the location rule's update run on CnQuorian.
class ConfiguracaoPesquisa : public QObject
{
    Q_OBJECT
public:
    ConfiguracaoPesquisa(const QString &Tabela, db::ConnectionBase *DbQuorian, db::Connection *CnQuorian,
                         QObject *parent = nullptr);

    QString Tabela() const { return FTabela; }
    db::SqlQuery *ConfPesquisa() const { return FConfPesquisa; } // DbQuorian, the key's row
    db::SqlQuery *CamposTabela() const { return FCamposTabela; } // DbQuorian, the field source
    db::SqlQuery *ParaTlm() const { return FParaTlm; }
    db::SqlQuery *ParaCad() const { return FParaCad; }

    // What opening found.
    struct Abertura {
        bool mostraFilialAtiva = false;  // the product key of a branch-prefixed catalogue
        bool somenteFilialAtiva = false; // as stored (only with mostraFilialAtiva)
        bool atualizada = false;         // missing columns were added: the user is told to restart
    };
    // Opens the parameters and the key's row (creating and upgrading the table, inserting the row),
    // then the field source.
    Abertura Abre();
    void Fecha();

    // The fields the source offers, upper-cased, in its order.
    QStringList CamposDaFonte() const { return FCamposFonte; }
    // The stored list, as read (before the location rule).
    QStringList CamposSelecionados() const;
    // DECIMAIS of the row, when the table has the column.
    std::optional<int> Decimais() const;
    // Applies the location rule to the key's stored list, writing it back when an item changed.
    void AcertaCampoLocal(const QString &Chave);
    // Saves the list, the branch switch and the decimals in one transaction; raises when it failed,
    // with nothing of it kept.
    void Grava(const QStringList &Campos, bool SomenteFilialAtiva, int Decimais);

    // The field sources, as their query texts (the product one for a branch).
    static QString SqlFonteProduto(int ContEstoqueLocal, int LocalizaProdutoPorEmpresa);
    static QString SqlFonteFornecedor();
    static QString SqlCriaTabela();

private:
    void abreConfiguracao();
    void executaDdl(const QString &sql);
    bool atualizaTabela();
    void insereLinhaChave();
    void abreFonte();
    int contEstoqueLocal() const;

    QString FTabela;
    db::ConnectionBase *FDbQuorian;
    db::Connection *FCnQuorian;
    db::SqlQuery *FConfPesquisa;
    db::SqlQuery *FCamposTabela;
    db::SqlQuery *FParaTlm;
    db::SqlQuery *FParaCad;
    QStringList FCamposFonte;
};
