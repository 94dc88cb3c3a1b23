#pragma once

#include "BaseErp.h"

#include "search/TFConfPesq.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class PesquisaProduto;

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

// A product search opened as its window opens it, on the base's connection: the parameters read anew,
// the product table searched, no product located before.
std::unique_ptr<PesquisaProduto> abrePesquisaProduto(BasePesquisa &base);

class QTableView;
class QWidget;

// What this platform's fonts would cut: the titles and texts of a grid wider than their columns (with
// the room the style takes around them), and the labels and buttons of a window narrower than their
// texts (the controls named in Excecoes left out).
QStringList textosCortados(const QTableView *Grade);
QStringList controlesCortados(const QWidget *Janela, const QStringList &Excecoes = {});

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
