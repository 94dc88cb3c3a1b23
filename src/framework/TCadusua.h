#pragma once

#include "framework/Entidade.h"

// One row of CADUSUA, the ERP's user table shared by all its modules. Members carry the
// column names; a new entity has empty texts, zeros, false and the zero date, except
// ImprimeRelOutrasFiliais, which starts at 1.
struct TCadusua {
    QString Usuario;
    QString Senha;
    QString Nome;
    QString Lotacao;
    QString Cargo;
    QString Re;
    QString Ramal;
    QString Departamento;
    QString Impressora;
    QString Alfa;
    QString Equipamento;
    QString Podemexerdata;
    QString Codvendedor;
    QString Codempresa;
    QString Codcomprador;
    QString Autorizaoc;
    QString Autorizasolic;
    QString Autorizadireta;
    QString Alteraprecoorc;
    double Percdescmax = 0;
    double Percdescmaxcart = 0;
    qint32 Prazomediomax = 0;
    QString Gerente;
    QString Tipospedidocancela;
    QString Codopercautorizados;
    QString Usuariosdescliq;
    QString Liberatroca;
    QString Autorizalimcli;
    double Percmaxdescliq = 0;
    QString Podebaixarcheque;
    QString Podeestornarcheque;
    QString Podealterarnumerodovoid;
    qint32 Tempoocioso = 0;
    QString Precosaalterar;
    QString Codperfilce;
    QString Tpvendaautorizados;
    QString Ativo;
    QString Acessasomatoria;
    QString Alteraprecolaudoassis;
    QString Alteradescprodorc;
    QString Digital1;
    QString Digital2;
    QString Digital3;
    QString Imprimevendaaprazo;
    QString Tpvendaautorizadosorc;
    qint32 Aprovaconferenciaoc = 0;
    QString Naoalteraouexclui;
    QString Exibetelaboasvindas;
    QString Ordenamenu;
    QDateTime Version = entidade::dataZero();
    qint32 HabilitaPrecodeCustoOrdProd = 0;
    qint32 CancelaFaturamentoAposPrazo = 0;
    qint32 IdUsuarioJava = 0;
    qint32 PermissaoListaClientes = 0;
    qint32 CodigoAleatorio = 0; // no column: never loaded
    qint32 NivelPermissaoPesquisa = 0;
    double PercMaxDescCheckout = 0;
    bool ExcluirItemDAV = false;
    bool FaturarDAV = false;
    bool GravarDAV = false;
    bool PesqClienteCPFCNPJ = false;
    qint32 AlteraPrecoCustoVendaManual = 0;
    bool AlteraTPOImpostosPrevenda = false;
    bool BaixaNegativacaoCliente = false;
    bool Consultaclienteporcpfcnpj = false;
    qint32 Liberanfdevolucaocomdiferenca = 0;
    qint32 ImprimeRelOutrasFiliais = 1;

    // The columns the load reads, in load order.
    static std::span<const entidade::Coluna<TCadusua>> colunas();
};
