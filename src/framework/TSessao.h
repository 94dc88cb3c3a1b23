#pragma once

#include "framework/TCadusua.h"
#include "framework/TFiliais.h"
#include "framework/TLinks.h"
#include "framework/TNivelAcesso.h"

#include <QDateTime>
#include <QString>
#include <memory>

// The session: logged branch and user, movement date, the module the program runs as, version,
// client code, per-form access levels and module switches. The login fills it.
class TSessao
{
public:
    // The process-wide session, made on the first call and never freed.
    static TSessao *getInstancia();

    // A session of its own (the process-wide one comes from getInstancia).
    TSessao() = default;
    TSessao(const TSessao &) = delete;
    TSessao &operator=(const TSessao &) = delete;

    // Drops the held branch, then loads and holds the branch of that code (none when it does not
    // exist). A failure is raised as "Falha ao definir a filial logada." + CR + the inner message,
    // and leaves no branch held.
    void setFilialLogada(const QString &CodEmpresa);
    // The held branch; raises "Filial Logada não definida." when none is held.
    std::shared_ptr<const TFiliais> getFilialLogada() const;

    // Loads and holds the user of that login name (none when it does not exist). A failure is
    // raised as "Falha ao definir usuário logado." + CR + the inner message.
    void setUsuarioLogado(const QString &Usuario);
    // The held user; raises "Usuário logado não definido." when none is held.
    std::shared_ptr<const TCadusua> getUsuarioLogado() const;

    void setEmpresa(const QString &Empresa) { FEmpresa = Empresa; }
    const QString &getEmpresa() const { return FEmpresa; }
    void setDataSessao(const QDateTime &DataSessao) { FDataSessao = DataSessao; }
    const QDateTime &getDataSessao() const { return FDataSessao; }
    void setVersao(const QString &Versao) { FVersao = Versao; }
    const QString &getVersao() const { return FVersao; }
    void setCodCliente(const QString &Codigo) { FCodCliente = Codigo; }
    const QString &getCodCliente() const { return FCodCliente; }

    // The module by its three-letter code (exact case); "CMP" counts as "COM", an unknown code
    // (this program's "CRV" among them) as "other", which reads back as an empty text.
    void setSistema(const QString &Sistema);
    QString getSistema() const;
    quint8 getNumeroSistema() const { return FSistema; }

    // Sets the level of a form ("1", "2", "3"; anything else is 0) and moves it to the end of the list.
    void setNivelAcesso(const QString &Nivel, const QString &NomeForm);
    void limpaNiveisAcesso() { FNiveisAcesso.reset(); }
    // The access levels, or nullptr before the first setNivelAcesso (and after limpaNiveisAcesso).
    const TColNivelAcesso *getNiveisAcesso() const { return FNiveisAcesso.get(); }

    // The database server's current date and time, on the connection singleton's connection.
    // Raises "Falha ao buscar data/hora do servidor." on any failure.
    QDateTime getDataHoraServidor() const;

    TLinks Links;

private:
    std::shared_ptr<const TFiliais> FFilialLogada;
    QString FEmpresa;
    QDateTime FDataSessao = entidade::dataZero();
    std::shared_ptr<const TCadusua> FUsuarioLogado;
    std::unique_ptr<TColNivelAcesso> FNiveisAcesso;
    quint8 FSistema = 0;
    QString FVersao;
    QString FCodCliente;
};
