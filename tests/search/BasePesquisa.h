#pragma once

#include "BaseErp.h"

#include "search/TFConfPesq.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh database with the ERP schema and a small catalogue (products, stock, references, suppliers,
// applications, similar pairs) and the process-wide pieces pointed at it (see BaseErp): besides, the
// user is MESTRE, the installation settings and the search's state file live in a temporary folder.
class BasePesquisa : public BaseErp
{
public:
    explicit BasePesquisa(const QString &sqlExtra = QString());
    ~BasePesquisa();

    // Every row of a select, its columns trimmed and joined by "|", the rows by ";".
    QString linhas(const QString &sql) { return BaseErp::linhas(sql, true); }

    // Writes the installation settings file (INI text).
    void configura(const QString &ini);
    QString pasta() const { return m_pasta.path(); }

private:
    QTemporaryDir m_pasta;
};

// A test suite whose tests share one BasePesquisa with the search configuration table, made before
// the first test and dropped after the last.
template <class Suite> class SuiteComConfPesq : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        base = new BasePesquisa(TFConfPesq::SqlCriaTabela() + QStringLiteral(";\n"));
    }
    static void TearDownTestSuite()
    {
        delete base;
        base = nullptr;
    }

    static inline BasePesquisa *base = nullptr;
};
