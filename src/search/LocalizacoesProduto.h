#pragma once

#include <QObject>
#include <QString>

namespace db
{
class Connection;
class SqlQuery;
} // namespace db

// The storage locations a product is related to in one branch (RELACAOLOCALIZACAOPRODUTO), with the
// location's state, the product's description and the grade's. It only reads, through the connection
// singleton's connection.
class LocalizacoesProduto : public QObject
{
    Q_OBJECT
public:
    explicit LocalizacoesProduto(QObject *parent = nullptr);

    // The rows of the list: the relation's columns, DESCRICAO, ATIVO (0: inactive location), DESCGRADE.
    db::SqlQuery *Locais() const { return FLocais; }
    // PARAFAT.ControleGrade / ControleLote are "S": the grade and batch columns are shown.
    bool ControlaGrade() const { return FGrade; }
    bool ControlaLote() const { return FLote; }

    // Opens the list for the product in the branch (both trimmed).
    void Carrega(const QString &CodEmpresa, const QString &CodProd);
    // The location of a row is inactive.
    bool Inativa(int Linha) const;

    // The locations query.
    static QString SqlLocais();

private:
    db::SqlQuery *FLocais;
    bool FGrade = false;
    bool FLote = false;
};
