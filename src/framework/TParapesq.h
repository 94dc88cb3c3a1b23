#pragma once

#include "framework/Entidade.h"

// The single row of PARAPESQ, the ERP's product-search parameters. Members carry the column
// names; a new entity has empty texts and zeros.
struct TParapesq {
    QString Codprod;
    QString Descricao;
    QString Referencia;
    QString Referenciafabri;
    QString Embalagem;
    QString Unidade;
    QString Precovenda;
    QString Precocusto;
    QString Precoultentrada;
    QString Estoque;
    QString Estoquebloqueado;
    QString Estoquedisponivel;
    QString Principalfornec;
    QString Chave1;
    QString Chave2;
    QString Chave3;
    QString Descricao2;
    QString Descricao3;
    QString Gridrefrep;
    QString Padraoconsprod;
    QString Codlocal;
    QString Estoqueminimo;
    QString Estoquefiliais;
    QString Precodolar;
    QString Precovenda2;
    QString Precovenda3;
    QString Precovenda4;
    QString Precomedio;
    QString Mostraprecoultvenda;
    qint32 Nummesesultvenda = 0;
    QString Permitegerentevisualizarprecos;
    qint32 ExibeProdBloqDesativado = 0;
    qint32 EstoqueTotalFiliais = 0;

    // Switches as their readers test them.
    bool estoqueFiliais() const { return entidade::ligado(Estoquefiliais); } // "S"
    bool estoqueTotalFiliais() const { return EstoqueTotalFiliais == 1; }
    bool exibeProdBloqDesativado() const { return ExibeProdBloqDesativado != 0; }

    // The columns the load reads, in load order.
    static std::span<const entidade::Coluna<TParapesq>> colunas();
};
