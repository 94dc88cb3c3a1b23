#pragma once

#include "FixtureDb.h"
#include "RecordingPresenter.h"

#include "framework/TConexao.h"
#include "framework/TParametrosBO.h"
#include "framework/funcoes.h"
#include "platform/db/Database.h"
#include "platform/db/SqlQuery.h"

#include <QString>
#include <QStringList>
#include <memory>

// A fixture database with the program's process-wide pieces pointed at it: the connection singleton
// (and so the parameter cache) uses its connection and the logged branch is "01". A second SQL
// connection and a native database on the same file stand for the main window's CnQuorian and
// DbQuorian. Header-only, so a test program that uses it links the framework library itself.
class BaseErp
{
public:
    BaseErp(const FixtureDb::Options &opcoes, const QString &nomeDbQuorian)
    {
        m_fixture = std::make_unique<FixtureDb>(opcoes);
        TConexao::usaConexao(&m_fixture->connection());
        esqueceParametros();
        CodEmpresaLogada = QStringLiteral("01");

        m_cnQuorian = m_fixture->newConnection();
        m_cnQuorian->setConnectionName(QStringLiteral("CnQuorian"));
        m_cnQuorian->open();
        m_dbQuorian = std::make_unique<db::Database>();
        m_dbQuorian->setDatabaseName(nomeDbQuorian);
        m_dbQuorian->params().setValue(QStringLiteral("SERVER NAME"), m_fixture->path());
        m_dbQuorian->params().setValue(QStringLiteral("USER NAME"), m_fixture->user());
        m_dbQuorian->params().setValue(QStringLiteral("PASSWORD"), m_fixture->password());
    }
    ~BaseErp()
    {
        TConexao::usaConexao(nullptr);
        esqueceParametros();
        m_dbQuorian.reset();
        m_cnQuorian.reset();
    }
    BaseErp(const BaseErp &) = delete;
    BaseErp &operator=(const BaseErp &) = delete;

    db::Connection &conexao() { return m_fixture->connection(); }
    db::Connection &cnQuorian() { return *m_cnQuorian; }
    db::Database &dbQuorian() { return *m_dbQuorian; }

    // Runs a statement (autocommitted) and returns the rows it changed.
    int executa(const QString &sql) { return conexao().execute(sql); }
    // The first column of the first row of a select, as text ("" when there is no row).
    QString valor(const QString &sql)
    {
        db::SqlQuery q(&conexao());
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QString() : q.field(0).asString();
    }
    // Every row of a select, its columns joined by "|" (trimmed when asked), the rows by ";".
    QString linhas(const QString &sql, bool aparaColunas = false)
    {
        db::SqlQuery q(&conexao());
        q.setSql(sql);
        q.open();
        QStringList linhas;
        for (q.first(); !q.eof(); q.next()) {
            QStringList colunas;
            for (int i = 0; i < q.fieldCount(); ++i)
                colunas << (aparaColunas ? q.field(i).asString().trimmed() : q.field(i).asString());
            linhas << colunas.join(QLatin1Char('|'));
        }
        return linhas.join(QLatin1Char(';'));
    }

    // The parameter rows are read again at the next use.
    static void esqueceParametros() { TParametrosBO::DestroyInstancia(); }

    RecordingPresenter mensagens;

private:
    std::unique_ptr<FixtureDb> m_fixture;
    std::unique_ptr<db::Connection> m_cnQuorian;
    std::unique_ptr<db::Database> m_dbQuorian;
};
