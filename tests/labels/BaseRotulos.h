#pragma once

#include "BaseErp.h"

#include "labels/RegistroRotulo.h"

#include <QString>
#include <gtest/gtest.h>

// A fresh database with the ERP schema, the label tables and a small data set of products, suppliers,
// labels and nutrients (or the demo data), with the program's process-wide pieces pointed at it (see
// BaseErp); the base year is 50. The session holds the right to the label registration (level "3" for
// the form "PRODUTO") while it lives.
class BaseRotulos : public BaseErp
{
public:
    enum Dados { Pequenos, Demonstracao };
    explicit BaseRotulos(const QString &sqlExtra = QString(), Dados dados = Pequenos);
    ~BaseRotulos();

    // The session's right to the label registration, given or taken away.
    static void direitoDeCadastro(bool tem);

    // Faults planted in the database (for the constructor's `sqlExtra`): inserting a nutrient named
    // "FALHA" fails; so does deleting a nutrient in a session whose context FALHA_EXCLUSAO is "S"; while
    // the sequence G_QUEDA is above 0, an update of a label row takes it down by one and shuts the
    // updating attachment down, as a server going away does. Each fails with "falha simulada".
    static QString falhasSimuladas();

    // A label of `modelo` for `codProd` whose fields fill what any model requires (no nutrients).
    static CamposRotulo rotuloCompleto(int modelo, const QString &codProd = QStringLiteral("000012"));
};

// A test suite whose tests share one BaseRotulos, made before the first test and dropped after the last.
template <class Suite> class SuiteComBase : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { base = new BaseRotulos(); }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }

    static inline BaseRotulos *base = nullptr;
};
