#pragma once

#include "framework/Entidade.h"

// One row of MOVLOG, the ERP's action log: what was done (Acao) to which record (Chave) of which
// table or subject (Nometab), by whom, when and from which module. A new row has empty texts and
// the zero date.
class TMovlog
{
public:
    const QString &Nometab() const { return FNometab; }
    void setNometab(const QString &valor) { FNometab = valor; }
    const QString &Chave() const { return FChave; }
    void setChave(const QString &valor) { FChave = valor; }
    const QString &Acao() const { return FAcao; }
    void setAcao(const QString &valor) { FAcao = valor; }
    const QString &Usuario() const { return FUsuario; }
    void setUsuario(const QString &valor) { FUsuario = valor; }
    const QDateTime &Data() const { return FData; }
    void setData(const QDateTime &valor) { FData = valor; }
    const QString &Hora() const { return FHora; }
    void setHora(const QString &valor) { FHora = valor; }
    const QString &Sistema() const { return FSistema; }
    void setSistema(const QString &valor) { FSistema = valor; }
    const QString &Observacao() const { return FObservacao; }
    void setObservacao(const QString &valor) { FObservacao = valor; }

    static std::span<const entidade::Coluna<TMovlog>> colunas();

private:
    QString FNometab;
    QString FChave;
    QString FAcao;
    QString FUsuario;
    QDateTime FData = entidade::dataZero();
    QString FHora;
    QString FSistema;
    QString FObservacao;
};
