#pragma once

#include "RecordingPresenter.h"
#include "login/ContextoLogin.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

class QAction;
class TMenuPrin;
class TTelaSenha;

// A test's step in the login window's steps: `passo` runs at `momento`.
void registraPasso(MomentoLogin momento, const QString &nome, std::function<void()> passo);
// A test's check: true ends the program.
void registraVerificacao(MomentoLogin momento, const QString &nome, std::function<bool()> verifica);

// A fresh demo database (users MESTRE, GERENTE and OPERADOR, password 1234; branches 00 and 01) in a
// folder of its own, the session globals cleared, and the settings file of the installation. The demo
// database is built once per test program; each test works on its own copy of the file.
class BaseBancoLogin : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies the database, runs `sqlExtra` on it and writes the settings (`configuracao`: more lines,
    // in the section [Firebird] unless they open another). The settings give the client code
    // `codigoCliente` and a local server program of the engine's own version (or `programaServidor`).
    void preparaBanco(const QString &sqlExtra = QString(), const QString &configuracao = QString());

    // Points the alias file's database (QUORIAN) at `banco`.
    void apontaAlias(const QString &banco);

    db::Connection &conexao() { return *m_conexao; }
    QString dataServidor();

    QString codigoCliente = QStringLiteral("12345678"); // written to the settings by preparaBanco
    QString programaServidor; // the local server program; null: one of the engine's version
    RecordingPresenter mensagens;
    QTemporaryDir pasta;

private:
    std::unique_ptr<db::Connection> m_conexao;
    QString m_cwdAnterior;
};

// The demo database, the program's main window on it, and the login window over that main window.
// Ending the program is only counted.
class BaseLogin : public BaseBancoLogin
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the database (demo data, then `sqlExtra`), the settings (`configuracao`: more lines,
    // in the section [Firebird] unless they open another), the main window and the login window.
    // With `criaTela` false the main window shows the login window itself, through its factory, and
    // does its database work as the program's does: once the login window has been painted.
    void inicia(const QString &sqlExtra = QString(), const QString &configuracao = QString(),
                bool criaTela = true);
    // Shows the login window (not modal) as the program does: activation, then the start timer.
    void mostra();
    // Starts as the program does (the login window modally, the main window behind it), and runs `naTela`
    // inside that window's loop once its controls are up (the loop ends by itself after a while). Returns
    // when the main window is past the login.
    void pelaTelaDoPrograma(const std::function<void(TTelaSenha &)> &naTela);
    // Fills user, password and branch code (null: leave as is) and presses OK.
    void loga(const QString &usuario, const QString &senha, const QString &filial = QStringLiteral("01"));

    TTelaSenha &tela() { return *m_tela; }
    TMenuPrin &menu() { return *m_menu; }
    QAction *item(const char *nome);
    // The enabled state of the named menu items, as "name=0/1" joined by blanks.
    QString estadoMenu(const QStringList &nomes);
    // Rows of TabelaAcessos as "FORM=NIVEL" joined by blanks.
    static QString tabelaAcessos();
    // The session's levels as "FORM=NIVEL" joined by blanks.
    static QString niveisSessao();

    int encerramentos = 0;

private:
    std::unique_ptr<TMenuPrin> m_menu;
    TTelaSenha *m_tela = nullptr;
};
