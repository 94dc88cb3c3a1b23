#pragma once

#include "FixtureDb.h"
#include "RecordingPresenter.h"

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// A fresh database with the ERP schema and a small catalogue (products, stock, references, suppliers,
// applications, similar pairs) and the process-wide pieces pointed at it: the connection singleton
// (and so the parameter cache) uses its connection, the logged branch is "01", the user MESTRE, the
// installation settings and the search's state file live in a temporary folder.
class BasePesquisa
{
public:
    explicit BasePesquisa(const QString &sqlExtra = QString());
    ~BasePesquisa();

    db::Connection &conexao() { return m_fixture->connection(); }
    db::Connection &cnQuorian() { return *m_cnQuorian; }
    db::Database &dbQuorian() { return *m_dbQuorian; }

    int executa(const QString &sql);
    QString valor(const QString &sql);
    // Every row of a select, its columns joined by "|", the rows by ";".
    QString linhas(const QString &sql);

    // Writes the installation settings file (INI text).
    void configura(const QString &ini);
    QString pasta() const { return m_pasta.path(); }

    // The parameter rows are read again at the next use.
    static void esqueceParametros();

    RecordingPresenter mensagens;

private:
    QTemporaryDir m_pasta;
    std::unique_ptr<FixtureDb> m_fixture;
    std::unique_ptr<db::Connection> m_cnQuorian;
    std::unique_ptr<db::Database> m_dbQuorian;
};
