#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One variant of a product (the ERP's "grade": size, colour and the like).
class TClassGrade
{
public:
    // Zero-padded on the left to four characters; empty for a blank value.
    void setCodGrade(const QString &valor);
    const QString &CodGrade() const { return FCodGrade; }

    QString Descricao;
    QString Texto;  // not filled by the product lookup
    int Numero = 0; // not filled by the product lookup

private:
    QString FCodGrade;
};

// The variants found with a product.
using TColGrade = QList<TClassGrade>;

// What a product lookup found. A record whose CodProd is empty means "not found".
class TClassProdutoBase
{
public:
    virtual ~TClassProdutoBase() = default;

    // Trimmed and zero-padded on the left to six characters (a longer code keeps its last six);
    // empty for a blank value.
    void setCodProd(const QString &valor);
    const QString &CodProd() const { return FCodProd; }

    QString Descricao;
    QString Referencia; // the reference, manufacturer's reference or barcode the product was found by
    QString UnidadeEnt;
    QString UnidadeSaida;
    bool Ativo = false;     // ATIVO is "S"
    bool Bloqueado = false; // PRODBLOQUEADO is "S"
    // 1 found by code, 2 by reference, 3 by manufacturer's reference, 4 by sales-unit barcode; 0 otherwise.
    quint8 EncontradoPor = 0;
    bool Encontrado = false;
    QString TipoProd;

private:
    QString FCodProd;
};

class TClassProdutoBaseComGrade : public TClassProdutoBase
{
public:
    TColGrade Grades;
};
