#pragma once

#include "framework/Entidade.h"

#include <QList>
#include <QString>
#include <memory>

// The ERP's fiscal-file (Sintegra) reminder tables, read only: the configuration of a branch, the
// users it names and the months already generated. The SMTP password of the configuration is
// neither read nor held.

// CONFIGURAALERTAFISCAL: one row per branch. A new entity has the numbers 0 and the texts empty.
class TConfiguraalertafiscal
{
public:
    qint32 Id = 0;
    QString Codempresa;
    qint32 Ativo = 0;
    qint32 Alertasintegra = 0;
    qint32 Diainicioalerta = 0;
    QString Mesanoinicioalerta; // "mm/yyyy"
    qint32 Opcaoenvio = 0;
    QString Nomeremetente;
    QString Emailorigem;
    QString Servidorsmtp;
    qint32 Autenticado = 0;
    QString Usuarioemail;
    qint32 Criptografiassl = 0;

    static std::span<const entidade::Coluna<TConfiguraalertafiscal>> colunas();
};

// USUARIOALERTAFISCAL: a user to remind.
class TUsuarioalertafiscal
{
public:
    qint32 Id = 0;
    qint32 IdConfiguraalertafiscal = 0;
    QString Usuario;

    static std::span<const entidade::Coluna<TUsuarioalertafiscal>> colunas();
};

class TColUsuarioalertafiscal
{
public:
    void Add(const TUsuarioalertafiscal &Usuario) { FItens.append(Usuario); }
    const TUsuarioalertafiscal &Items(int Indice) const { return FItens.at(Indice); }
    int Count() const { return int(FItens.size()); }

private:
    QList<TUsuarioalertafiscal> FItens;
};

// LOGALERTAFISCAL: a month whose file was generated for a branch.
class TLogalertafiscal
{
public:
    qint32 Id = 0;
    QString Codempresa;
    QString Mesano; // "mm/yyyy"
    QString Usuario;
    QDateTime Datahora = entidade::dataZero();
    qint32 Enviouemail = 0;
    qint32 Alertasintegra = 0;

    static std::span<const entidade::Coluna<TLogalertafiscal>> colunas();
};

// Each load answers nothing (nullptr) when its table does not exist or the query finds no row.
// Every value is bound; failures of the data layer pass through.
class TConfiguraalertafiscalDAO
{
public:
    explicit TConfiguraalertafiscalDAO(db::ConnectionBase *Conexao) : FConexao(Conexao) {}
    std::unique_ptr<TConfiguraalertafiscal> Carrega(const QString &CodEmpresa);

private:
    db::ConnectionBase *FConexao;
};

class TUsuarioalertafiscalDAO
{
public:
    explicit TUsuarioalertafiscalDAO(db::ConnectionBase *Conexao) : FConexao(Conexao) {}
    // Every user of the configuration, in the order the database returns them.
    std::unique_ptr<TColUsuarioalertafiscal> Carrega(qint32 IdConfiguracao);

private:
    db::ConnectionBase *FConexao;
};

class TLogalertafiscalDAO
{
public:
    explicit TLogalertafiscalDAO(db::ConnectionBase *Conexao) : FConexao(Conexao) {}
    std::unique_ptr<TLogalertafiscal> Carrega(const QString &CodEmpresa, const QString &MesAno);

private:
    db::ConnectionBase *FConexao;
};

class TDateUtil
{
public:
    // "Janeiro" ... "Dezembro" for 1 to 12; empty for any other number.
    static QString NomeMes(int Mes);
};
