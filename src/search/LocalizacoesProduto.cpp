/*
 * Reads the storage locations of one product in one branch. The constructor prepares one query on
 * the connection singleton's connection and reads the grade and batch flags once. Carrega binds
 * the branch and the product and opens the query. Inativa reads the ATIVO value of a row that has
 * already been fetched, and it answers false until Carrega has opened the list.
 */
#include "search/LocalizacoesProduto.h"

#include "framework/TConexao.h"
#include "framework/TParametrosBO.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

QString LocalizacoesProduto::SqlLocais()
{
    // DESCGRADE depends on PRODUTO.GRADE. A value of 0 gives a fixed text. A value of 1 or 2 gives
    // the upper-cased GRADE description of the row's grade. A value of 3 gives two subgrade
    // descriptions joined by a space: the first two characters of CODGRADE pick the division-1
    // subgrade and the next two pick the division-2 one. Any other value, or a missing active
    // PRODGRADE row, gives NULL, which COALESCE turns into an empty text. The lines are joined
    // with carriage returns.
    return QStringList{
        QStringLiteral("SELECT REL.*,"),
        QStringLiteral("       PRODUTO.DESCRICAO, LOC.ATIVO,"),
        QStringLiteral("       COALESCE(CASE WHEN PRODUTO.GRADE = 0 THEN \"GRADE PADRÃO\""),
        QStringLiteral("         WHEN ((PRODUTO.GRADE = 1) OR (PRODUTO.GRADE = 2))"),
        QStringLiteral("         THEN (SELECT UPPER(GRADE.DESCRICAO)"),
        QStringLiteral("                 FROM GRADE"),
        QStringLiteral("                WHERE GRADE.CODGRADE = PRODGRADE.CODGRADE)"),
        QStringLiteral("         WHEN PRODUTO.GRADE = 3"),
        QStringLiteral("         THEN (SELECT UPPER(SUBGRADE1.DESCSUBGRADE || \" \" ||"),
        QStringLiteral("                            SUBGRADE2.DESCSUBGRADE)"),
        QStringLiteral("                 FROM SUBGRADE SUBGRADE1"),
        QStringLiteral("                 LEFT JOIN SUBGRADE SUBGRADE2"),
        QStringLiteral("                   ON (SUBGRADE2.TIPODIVISAO = 2"),
        QStringLiteral("                  AND SUBGRADE2.CODSUBGRADE = SUBSTRING(PRODGRADE.CODGRADE"),
        QStringLiteral("                 FROM 3 FOR 2))"),
        QStringLiteral("                WHERE SUBGRADE1.TIPODIVISAO = 1"),
        QStringLiteral("                  AND SUBGRADE1.CODSUBGRADE = SUBSTRING(PRODGRADE.CODGRADE"),
        QStringLiteral("                 FROM 1 FOR 2))"),
        QStringLiteral("       END, \"\") AS DESCGRADE"),
        QStringLiteral("  FROM RELACAOLOCALIZACAOPRODUTO REL"),
        QStringLiteral(" INNER JOIN LOCALIZACAOESTOQUEFILIAL LOC"),
        QStringLiteral("                   ON REL.CODEMPRESA     = LOC.CODEMPRESA"),
        QStringLiteral("                  AND REL.ID_LOCALIZACAO = LOC.ID_LOCALIZACAO"),
        QStringLiteral(" LEFT JOIN PRODUTO ON REL.CODPROD        = PRODUTO.CODPROD"),
        QStringLiteral(" LEFT JOIN PRODGRADE"),
        QStringLiteral("   ON PRODUTO.CODPROD = PRODGRADE.CODPROD"),
        QStringLiteral("  AND REL.CODGRADE    = PRODGRADE.CODGRADE"),
        QStringLiteral("  AND PRODGRADE.ATIVA = \"S\""),
        QStringLiteral(" WHERE 1 = 1"),
        QStringLiteral("   AND REL.CODEMPRESA = :CODEMPRESA"),
        QStringLiteral("   AND REL.CODPROD    = :CODPROD"),
        QStringLiteral(" ORDER BY REL.CODPROD, REL.CODGRADE"),
    }
        .join(QLatin1Char('\r'));
}

LocalizacoesProduto::LocalizacoesProduto(QObject *parent) : QObject(parent)
{
    db::Connection *conexao = TConexao::getInstancia()->getConexao();
    FLocais = new db::SqlQuery(conexao, this);
    FLocais->setSql(SqlLocais());
    // Both flags are read only here, so a parameter changed later is not seen by an object that
    // already exists.
    const auto parafat = TParametrosBO::getInstancia(conexao)->getParafat();
    FGrade = parafat->controlaGrade();
    FLote = parafat->controlaLote();
}

void LocalizacoesProduto::Carrega(const QString &CodEmpresa, const QString &CodProd)
{
    FLocais->paramByName(QStringLiteral("CODEMPRESA")).setAsString(CodEmpresa.trimmed());
    FLocais->paramByName(QStringLiteral("CODPROD")).setAsString(CodProd.trimmed());
    FLocais->open();
}

bool LocalizacoesProduto::Inativa(int Linha) const
{
    if (!FLocais->isActive())
        return false;
    const int ativo = FLocais->fieldIndex(QStringLiteral("ATIVO"));
    // A list without an ATIVO column, or a row number outside the rows fetched so far, counts as
    // an active location.
    if (ativo < 0 || Linha < 0 || Linha >= FLocais->rowCount())
        return false;
    const QVariant v = FLocais->valueAt(Linha, ativo);
    // A NULL ATIVO also counts as active; only a value of 0 marks the location inactive.
    return !v.isNull() && v.toInt() == 0;
}
