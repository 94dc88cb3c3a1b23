#pragma once

#include "framework/Entidade.h"
#include "services/RegistroInvocaveis.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The invoice-availability service that the ERP's programs share: its two records, the error detail
// of its JSON API and the invokable interface. This program only registers them.

enum TTipoAmbienteNFe { taHOMOLOGACAO, taPRODUCAO };
enum TTipoNFe { tpNFe, tpNFSe, tpNFCe };
enum TTipoSincNFe { tsEMISSAO, tsCANCELAMENTO };

// The login of a synchronisation. Every text is trimmed; a setter that refuses a value raises
// rtl::Exception with its message and keeps the old value. The empty date is entidade::dataZero().
class TLoginSinc
{
public:
    static const QStringList &Propriedades(); // "CNPJ", "DataMov", "SenhaAcesso"

    const QString &CNPJ() const { return FCNPJ; }
    void setCNPJ(const QString &Valor);
    const QDateTime &DataMov() const { return FDataMov; }
    void setDataMov(const QDateTime &Valor);
    const QString &SenhaAcesso() const { return FSenhaAcesso; }
    void setSenhaAcesso(const QString &Valor);

private:
    QString FCNPJ;
    QDateTime FDataMov = entidade::dataZero();
    QString FSenhaAcesso;
};

// One invoice to make available. The checks of Serie, Chave, NumeroNFSe and XML depend on TipoNFe
// and TipoSincNFe, which come before them in the property order. Setters as in TLoginSinc.
class TDadosNFe
{
public:
    static const QStringList &Propriedades();

    TTipoAmbienteNFe TipoAmbiente() const { return FTipoAmbiente; }
    void setTipoAmbiente(TTipoAmbienteNFe Valor) { FTipoAmbiente = Valor; }
    TTipoNFe TipoNFe() const { return FTipoNFe; }
    void setTipoNFe(TTipoNFe Valor) { FTipoNFe = Valor; }
    TTipoSincNFe TipoSincNFe() const { return FTipoSincNFe; }
    void setTipoSincNFe(TTipoSincNFe Valor) { FTipoSincNFe = Valor; }
    const QString &CodEmpresa() const { return FCodEmpresa; }
    void setCodEmpresa(const QString &Valor);
    const QString &NumNF() const { return FNumNF; }
    void setNumNF(const QString &Valor);
    // A series of digits only is kept without leading zeros.
    const QString &Serie() const { return FSerie; }
    void setSerie(const QString &Valor);
    const QDateTime &DataEmissao() const { return FDataEmissao; }
    void setDataEmissao(const QDateTime &Valor);
    const QString &NumeroNFSe() const { return FNumeroNFSe; }
    void setNumeroNFSe(const QString &Valor);
    const QString &Chave() const { return FChave; }
    void setChave(const QString &Valor);
    const QString &XML() const { return FXML; }
    void setXML(const QString &Valor);
    const QString &XML_CANCELAMENTO() const { return FXML_CANCELAMENTO; }
    void setXML_CANCELAMENTO(const QString &Valor) { FXML_CANCELAMENTO = Valor.trimmed(); }

private:
    // "NFS-e" for an NFS-e, "NF-e" otherwise.
    QString Tipo() const;
    bool Cancelamento() const { return FTipoSincNFe == tsCANCELAMENTO; }

    TTipoAmbienteNFe FTipoAmbiente = taHOMOLOGACAO;
    TTipoNFe FTipoNFe = tpNFe;
    TTipoSincNFe FTipoSincNFe = tsEMISSAO;
    QString FCodEmpresa;
    QString FNumNF;
    QString FSerie;
    QDateTime FDataEmissao = entidade::dataZero();
    QString FNumeroNFSe;
    QString FChave;
    QString FXML;
    QString FXML_CANCELAMENTO;
};

// The error detail of the invoice reception API.
class TDetalheErro : public TClassJson
{
public:
    QString nomeObjeto;
    QString nomeCampo;
    QString mensagem;

    QJsonObject ParaJson() const override;
    void DeJson(const QJsonObject &Json) override;
};

// The service's operations, as the ERP's programs call them.
class IDisponibilizaNFe
{
public:
    virtual ~IDisponibilizaNFe() = default;
    virtual bool FVerificaAtividade() = 0;
    virtual bool FSincronizaNFe(const TLoginSinc &VfLoginSinc, const TDadosNFe &VfDadosNFe) = 0;
};

// At program start: the interface, the two records and TDetalheErro. At its end: TDetalheErro goes.
void RegistraDisponibilizaNFe();
void RemoveDetalheErro();
