#pragma once

#include "framework/Entidade.h"
#include "framework/TCidades.h"
#include "framework/TEstados.h"

#include <optional>

// One row of FILIAIS, a branch (company) of the enterprise, keyed by its two-character code.
// Members carry the column names; a new entity has empty texts, zeros, the zero date and an
// empty city and state.
struct TFiliais {
    QString Codempresa;
    QString Nomeempresa;
    QString Cgc;
    QString Inscest;
    QString Endereco;
    QString Bairro;
    std::optional<TCidades> Cidade = TCidades(); // row of CodCidade in CIDADES; none when missing
    QString Estado;
    QString Cep;
    QString Codcidade;
    QString Razaosocial;
    QString Telefone;
    QString Mascaractb;
    QDateTime Abertoinicio = entidade::dataZero();
    QDateTime Abertofim = entidade::dataZero();
    QDateTime Lancinicio = entidade::dataZero();
    QDateTime Lancfim = entidade::dataZero();
    QString Numeroap;
    QString Demonstraresucxa;
    QString Seriefiliais;
    QDateTime Abertoinifisc = entidade::dataZero();
    QDateTime Abertofimfisc = entidade::dataZero();
    QString Email;
    QString Seriesintegra;
    QString Usaripi;
    QString Especienf;
    QString Seriesintegrad;
    QString Registrojunta;
    qint32 Ordemlivroent = 0;
    qint32 Ordemlivrosaida = 0;
    qint32 Ordemlivroregicms = 0;
    qint32 Ordemdiario = 0;
    qint32 Ordemrazao = 0;
    QString Contador;
    QString Crc;
    QString Inscmunicipal;
    qint32 Ordemlivroentserv = 0;
    QString Observacaonf;
    QString Dadosadicnf;
    QString Filialativa;
    QString Nire;
    QString Socioprincipal;
    QString Cpfprincipal;
    QString Nomecontadorprincipal;
    QString Crcprincipal;
    QString Geraarqecf;
    QString Caminhotxtecf;
    QString Numero;
    QString Complemento;
    QString Codcnae;
    QString Logofilial;
    QString Seriefiliaisservico;
    QString Cfopnotaseried;
    QString Sigla;
    qint32 Codcaps = 0;
    QString Fax;
    QString Cpfcontador;
    QString Cnpjcontador;
    QString Cepcontador;
    QString Enderecocontador;
    QString Numendcontador;
    QString Complendcontador;
    QString Bairrocontador;
    QString Fonecontador;
    QString Faxcontador;
    QString Emailcontador;
    QString Codcidadecontador;
    QString Cod_filial_java;
    qint32 Contaredutesouraria = 0;
    QString Regimetributario;
    qint32 Formaapuracaolpresumido = 0;
    QDateTime Version = entidade::dataZero();
    qint32 Idfilialjava = 0;
    QString CadEspInss_Cei;
    std::optional<TEstados> UF = TEstados(); // row of Estado in ESTADOS; none when missing
    qint32 GeraRetencaoISS = 0;
    QString CST_Padrao_SN;
    QString CSOSN_Padrao_SN;
    qint32 UtilizaquorianCheckout = 0;
    qint32 CodVertical = 0;
    qint32 INDEXIGIBILIDADEISS = 0; // not loaded
    qint32 INDINCENTIVOFISCAL = 0;  // not loaded

    // The plain columns the load reads, in load order (Cidade and UF are looked up apart).
    static std::span<const entidade::Coluna<TFiliais>> colunas();
};
