#pragma once

#include "FixtureDb.h"
#include "RecordingPresenter.h"

#include "platform/db/Database.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

// A fresh database with the ERP schema, the label tables and a small data set of products, suppliers,
// labels and nutrients (or the demo data), with the program's process-wide pieces pointed at it: the
// connection singleton (and so the parameter cache) uses its connection, the logged branch is "01".
class BaseRotulos
{
public:
    enum Dados { Pequenos, Demonstracao };
    explicit BaseRotulos(const QString &sqlExtra = QString(), Dados dados = Pequenos);
    ~BaseRotulos();

    db::Connection &conexao() { return m_fixture->connection(); }
    // A second SQL connection, as the main window's CnQuorian.
    db::Connection &cnQuorian() { return *m_cnQuorian; }
    // The native database, as the main window's DbQuorian.
    db::Database &dbQuorian() { return *m_dbQuorian; }

    // Runs a statement (autocommitted) and returns the rows it changed.
    int executa(const QString &sql);
    // The first column of the first row of a select, as text ("" when there is no row).
    QString valor(const QString &sql);
    // Every row of a select, its columns joined by "|", the rows by ";".
    QString linhas(const QString &sql);

    // The parameter rows are re-read at the next lookup.
    static void esqueceParametros();

    RecordingPresenter mensagens;

private:
    std::unique_ptr<FixtureDb> m_fixture;
    std::unique_ptr<db::Connection> m_cnQuorian;
    std::unique_ptr<db::Database> m_dbQuorian;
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
