/*
 * Normalises product and variant codes as they are stored: blank input becomes empty, and anything
 * else is passed through ZerosEsquerda to a fixed width.
 */
#include "framework/TClassProdutoBase.h"

#include "framework/funcoes.h"
#include "platform/rtl/Trim.h"

void TClassGrade::setCodGrade(const QString &valor)
{
    FCodGrade = rtl::isBlank(valor) ? QString() : ZerosEsquerda(valor, 4);
}

void TClassProdutoBase::setCodProd(const QString &valor)
{
    FCodProd = rtl::isBlank(valor) ? QString() : ZerosEsquerda(valor, 6);
}
