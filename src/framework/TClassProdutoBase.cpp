#include "framework/TClassProdutoBase.h"

#include "framework/funcoes.h"

void TClassGrade::setCodGrade(const QString &valor)
{
    FCodGrade = valor.trimmed().isEmpty() ? QString() : ZerosEsquerda(valor, 4);
}

void TClassProdutoBase::setCodProd(const QString &valor)
{
    FCodProd = valor.trimmed().isEmpty() ? QString() : ZerosEsquerda(valor, 6);
}
