#pragma once

#include "BaseErp.h"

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
