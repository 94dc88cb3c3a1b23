#pragma once

#include "framework/TamanhosColunas.h"
#include "labels/RegistroRotulo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace db
{
class ConnectionBase;
class SqlQuery;
} // namespace db

// The label record of the registration window without the window: the product's label row for a model
// and the product's nutrients as read, the manufacturer lookups, and the writes. A label and its
// nutrients are saved in one transaction (id 1) that is rolled back unless it is committed; a database
// failure is raised to the caller once the transaction is rolled back. Nothing here asks the user
// anything: the window asks before it calls a write.
//
// Every write checks, at the moment it runs, that the session may register labels, that every text fits
// its column as the database declares it, and that the row being replaced and the product's nutrients
// are still what was read (the row and the nutrients are locked while this is checked and written).
// What was read stays as it was when a write fails, so the same write can be tried again.
//
// Label rows and every write go through the SQL connection (`CnQuorian`); the nutrients are read through
// the native database (`DbQuorian`).
class CadastroRotulo
{
public:
    // The product and model of a label row.
    struct Chave {
        QString codProd;
        int modelo = 0;
        bool operator==(const Chave &) const = default;
    };

    // A supplier (FORNECE) as the manufacturer check needs it.
    struct Fornecedor {
        QString codigo;
        QString nome;
        bool ativo = true; // ATIVO is not "N"
    };

    // Why a write did not happen (nothing was written).
    struct Recusa {
        enum Motivo {
            SemDireito, // the session may not register labels
            Duplicado,  // another label row holds the product and model
            Alterado,   // the row or the product's nutrients changed since they were read, or the row is gone
            TextoLongo, // a text is longer than its column
        };
        Motivo motivo;
        QString tabela{}; // TextoLongo: PRODCORVELIN or PRODNUTRIENTES
        QString coluna{}; // TextoLongo: the column
        int tamanho = 0;  // TextoLongo: the characters the column holds
        bool operator==(const Recusa &) const = default;
    };

    // The form under which the session holds the right to the label registration: "Comp. Produto"
    // records its level under the form its hint names.
    static inline const QString FormularioCadastro = QStringLiteral("PRODUTO");
    // The session holds a level above 0 for FormularioCadastro.
    static bool direitoDeGravar();

    CadastroRotulo(db::ConnectionBase *CnQuorian, db::ConnectionBase *DbQuorian);
    ~CadastroRotulo();
    CadastroRotulo(const CadastroRotulo &) = delete;
    CadastroRotulo &operator=(const CadastroRotulo &) = delete;

    // The characters a text column holds, as the database declares it (TamanhosColunas); 0 for a
    // column that is no CHAR or VARCHAR, or that the table lacks.
    int tamanhoColuna(const QString &tabela, const QString &coluna);

    // --- the product and its manufacturer ---
    // The product's CODFABRIC without blanks; empty when the product or its manufacturer is missing.
    QString fabricanteDoProduto(const QString &CodProd);
    // The supplier of that code; nothing when there is none.
    std::optional<Fornecedor> fornecedor(const QString &CodFornec);
    // The code of the supplier with that registration number (CGCCPF); empty when there is none.
    QString fornecedorDoCnpj(const QString &CgcCpf);

    // --- the label row ---
    // Reads the product's first label row of the model (of any model without one); true when found.
    bool buscaRotulo(const QString &CodProd, std::optional<int> Modelo);
    bool temRotulo() const;
    // The row read, as the window's fields show it (temRotulo() must be true).
    CamposRotulo rotulo() const;
    // The product and model of the row read; nothing when none is held.
    std::optional<Chave> chave() const;
    // Forgets the row read.
    void esqueceRotulo();
    // A label row other than `original` already holds `chave`.
    bool rotuloDuplicado(const Chave &chave, const std::optional<Chave> &original);
    // The product has a label row of any model.
    bool produtoTemRotulos(const QString &CodProd);

    // --- the product's nutrients ---
    // Reads them in their order (ID_PRODNUTRIENTES) and keeps them as the last reading.
    QList<Nutriente> buscaNutrientes(const QString &CodProd);
    const QList<Nutriente> &nutrientesLidos() const { return FNutrientesLidos; }
    // The product of the last reading ("" before the first).
    const QString &produtoDosNutrientes() const { return FProdutoDosNutrientes; }

    // --- writes ---
    // Saves `campos` in one transaction: over the row read when `sobreOLido`, else as a new row; with
    // `nutrientes`, the product's nutrients are replaced by them, numbered from 1. Nothing when saved;
    // then the row saved is the row read. Database failures are raised.
    std::optional<Recusa> grava(const CamposRotulo &campos, bool sobreOLido,
                                const std::optional<QList<Nutriente>> &nutrientes);
    // Deletes the row read in a transaction of its own; `comNutrientes`: when it was the product's last
    // label, every nutrient of the product goes in the same transaction. Nothing when deleted (no row is
    // read then). Database failures are raised and delete nothing.
    std::optional<Recusa> excluiRotulo(bool comNutrientes = false);

    // The datasets the window's data components were.
    const std::unique_ptr<db::SqlQuery> SDSRotulos;    // the label row read (CnQuorian)
    const std::unique_ptr<db::SqlQuery> SDSAux;        // the nutrient writes (CnQuorian)
    const std::unique_ptr<db::SqlQuery> SDSNutrientes; // the product's nutrients (DbQuorian)

private:
    void abreRotulo(const QString &CodProd, std::optional<int> Modelo);
    // The first text of `campos` or `nutrientes` longer than its column.
    std::optional<Recusa> textoLongo(const CamposRotulo &campos,
                                     const std::optional<QList<Nutriente>> &nutrientes);
    // Locks the rows of the key of the row read and opens `rotulos` on the one that still equals it;
    // false when none does. Runs inside the write's transaction.
    bool travaRotuloLido(db::SqlQuery &rotulos);
    // Deletes every nutrient of the product inside the caller's transaction; false when the code is blank
    // or there was nothing to delete. A failure is raised as "Houve um erro ao excluir os itens da tabela
    // "PRODNUTRIENTES"." CR message CR class name.
    bool FExcluiNutrientesProduto(const QString &CodProd);
    // Locks the product's nutrients; false when they differ from the last reading of that product.
    bool travaNutrientes(const QString &CodProd);
    void gravaNutrientes(const QString &CodProd, const QList<Nutriente> &nutrientes);
    static void aplica(db::SqlQuery &rotulos);

    db::ConnectionBase *FCnQuorian;
    QList<Nutriente> FNutrientesLidos;
    QString FProdutoDosNutrientes;
    TamanhosColunas FTamanhos;
};
