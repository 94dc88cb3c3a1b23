/*
 * Builds the report-settings queries RelatorP and RlPadrao and points them at one database. The
 * private constructor sets the SQL and binds RelatorP's three keys. Each public constructor runs
 * it first, then gives both queries the same database, either by name or as a connection object.
 * abre then opens both queries.
 */
#include "framework/print/ConsultasImpressao.h"

#include "platform/db/SqlQuery.h"

ConsultasImpressao::ConsultasImpressao()
    : FRelatorP(std::make_unique<db::SqlQuery>()), FRlPadrao(std::make_unique<db::SqlQuery>())
{
    FRelatorP->setObjectName(QStringLiteral("RelatorP"));
    FRelatorP->setSql(QStringList{QStringLiteral("select *"), QStringLiteral("from RelatorP"),
                                  QStringLiteral("where"), QStringLiteral("    Sistema = :Sistema and"),
                                  QStringLiteral("    OpcaoMenu = :OpcaoMenu and"),
                                  QStringLiteral("    ConfigLocal = :ConfigLocal")});
    // Each key is bound to an empty string, so abre can open RelatorP before any report has set
    // its own Sistema, OpcaoMenu and ConfigLocal.
    for (const char *p : {"Sistema", "OpcaoMenu", "ConfigLocal"})
        FRelatorP->paramByName(QString::fromLatin1(p)).setAsString(QString());
    FRlPadrao->setObjectName(QStringLiteral("RlPadrao"));
    FRlPadrao->setSql(QStringList{QStringLiteral("select *"), QStringLiteral("from RlPadrao")});
}

ConsultasImpressao::ConsultasImpressao(const QString &nomeBanco) : ConsultasImpressao()
{
    // Both queries always get the same database, so RelatorP and RlPadrao are read from one
    // source.
    FRelatorP->setDatabaseName(nomeBanco);
    FRlPadrao->setDatabaseName(nomeBanco);
}

ConsultasImpressao::ConsultasImpressao(db::ConnectionBase *banco) : ConsultasImpressao()
{
    FRelatorP->setConnection(banco);
    FRlPadrao->setConnection(banco);
}

ConsultasImpressao::~ConsultasImpressao() = default;

void ConsultasImpressao::abre()
{
    FRelatorP->open();
    FRlPadrao->open();
}
