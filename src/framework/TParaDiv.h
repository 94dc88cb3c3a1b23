#pragma once

#include "framework/Entidade.h"

// One named parameter of PARADIV. The type letter in Tipo names the value column meant
// ("S" CampoString, "C" CampoChar, "D" CampoDate, "F" CampoFloat, "I" CampoInteger, "B" CampoBlob);
// every column is loaded whatever the letter. The name is kept in upper case.
class TParaDiv
{
public:
    const QString &Id_Descricao() const { return FId_Descricao; }
    void setId_Descricao(const QString &valor) { FId_Descricao = valor.toUpper(); }
    const QString &Tipo() const { return FTipo; }
    void setTipo(const QString &valor) { FTipo = valor; }
    const QString &CampoString() const { return FCampoString; }
    void setCampoString(const QString &valor) { FCampoString = valor; }
    const QString &CampoChar() const { return FCampoChar; }
    void setCampoChar(const QString &valor) { FCampoChar = valor; }
    const QString &CampoBlob() const { return FCampoBlob; }
    void setCampoBlob(const QString &valor) { FCampoBlob = valor; }
    const QDateTime &CampoDate() const { return FCampoDate; }
    void setCampoDate(const QDateTime &valor) { FCampoDate = valor; }
    qint32 CampoInteger() const { return FCampoInteger; }
    void setCampoInteger(qint32 valor) { FCampoInteger = valor; }
    double CampoFloat() const { return FCampoFloat; }
    void setCampoFloat(double valor) { FCampoFloat = valor; }

    static std::span<const entidade::Coluna<TParaDiv>> colunas();

private:
    QString FId_Descricao;
    QString FTipo;
    QString FCampoString;
    QString FCampoChar;
    QString FCampoBlob;
    QDateTime FCampoDate = entidade::dataZero();
    qint32 FCampoInteger = 0;
    double FCampoFloat = 0;
};
