#pragma once

#include "labels/RegistroRotulo.h"
#include "labels/ValidacaoRotulo.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QStatusBar;
class QToolButton;
class TMaskEditData;
class TMemoRotulo;
class TStrGrdNutricional;

namespace db {
class Connection;
class ConnectionBase;
class SqlQuery;
} // namespace db

// "Cadastro de Rótulos de Produtos": registers, alters, consults and deletes the label record of a product
// for one label model, with the product's nutrition table. It works by a pending operation letter ("I"
// insert, "A" alter, "E" delete, "C" consult, "P" print) and the keys F2 to F5; Enter moves to the next
// field and runs the checks of the product code, the manufacturer and the dates.
//
// Label rows, the nutrient writes and the transaction run on the SQL connection (`CnQuorian`); the
// product's nutrients are read through the native database (`DbQuorian`). One label and its nutrients are
// saved in one transaction. At most one window exists at a time; it frees itself when it closes.
class TformCadastraRotulo : public QWidget
{
    Q_OBJECT
public:
    TformCadastraRotulo(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian, QWidget *parent = nullptr);
    ~TformCadastraRotulo() override;

    // The open window, or nullptr.
    static TformCadastraRotulo *instancia();
    // A new window in its child frame for the main window's MDI area: fixed size, system menu and
    // minimise button only. The frame closes with the window.
    static QMdiSubWindow *criaJanela(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian);

    // --- controls, in tab order ---
    QComboBox *ComboBoxModeloRotulo;
    QLineEdit *EditCodigoProduto;
    QLineEdit *EditDescricaoProduto;
    QLineEdit *EditNome;
    TMemoRotulo *MemoDenominacao;
    QLineEdit *EditSabor;
    TMemoRotulo *MemoDetalhes;
    QLineEdit *EditPesoVolumeTipo;
    QLineEdit *EditPesoVolumeValor;
    QLineEdit *EditPesoVolumeSimbolo;
    QLineEdit *edtDescComplementar01;
    QLineEdit *edtDescComplementar02;
    QLineEdit *EditCodigoFabricante;
    QLineEdit *EditNomeFabricante;
    QCheckBox *CheckBoxContemGluten;
    TMemoRotulo *MemoIngredientes;
    TMemoRotulo *MemoModoPreparo;
    QLineEdit *EditQtdeTotalPorcao;
    QLineEdit *EditPorcao;
    TStrGrdNutricional *StrGrdNutricional;
    QToolButton *btIncNutriente;
    QToolButton *btExcNutriente;
    QToolButton *btSobeNutriente;
    QToolButton *btDesceNutriente;
    QLineEdit *EditSEGUNDAFRASE;
    TMaskEditData *MaskEditDataFabricacao;
    TMaskEditData *MaskEditDataValidade;
    QLineEdit *EditLote;
    QLineEdit *EditContem;
    QLineEdit *EditDosagem;
    QLineEdit *EditObservacao;
    QPushButton *BtInc;
    QPushButton *BtAlt;
    QPushButton *btnExcluir;
    QPushButton *BtCons;
    QPushButton *btnConfirmar;
    QPushButton *btnCancelar;
    QPushButton *BitBtn1;
    QPushButton *btnSair;
    QStatusBar *StatusBar1;

    // --- data ---
    db::SqlQuery *SDSRotulos;    // the label row worked on (CnQuorian)
    db::SqlQuery *SDSAux;        // the nutrient writes (CnQuorian)
    db::SqlQuery *SDSNutrientes; // the product's nutrients (DbQuorian)

    const QString &Operacao() const { return FOperacao; }
    quint16 UltimaTecla() const { return FUltimaTecla; }
    QString textoStatus() const;

    // --- commands ---
    void BtIncClick();         // "Inserir", F2
    void BtAltClick();         // "Alterar", F3
    void btnExcluirClick();    // "Excluir", F4
    void BtConsClick();        // "Consultar", F5
    void btnConfirmarClick();  // "Confirmar"
    void btnCancelarClick();   // "Cancelar", Esc
    void BitBtn1Click();       // "Imprimir"
    void btnSairClick();       // "Sair"

    // --- the window's operations ---
    void PExecutaOperacao();
    void PLimpaCampos();
    void PHabilitaCampos();
    void PDesabilitaCampos();
    void PConfiguraCamposModelo();
    void PAtualizaCoresCampos();
    bool FValidaProduto();
    void PBuscaRotulo(const QString &CodProd);
    void PCarregaRotulo();
    bool FValidaCampos();
    bool FValidaFabricante();
    bool FValidaDataValidade();
    bool FValidaDataFabricacao();
    // Saves (or deletes, for "E") in one transaction; false when nothing was written.
    bool PGravaRotulo();
    void PPreencheCamposRotulo();
    void PCancelaOperacao();

    // --- the nutrition table ---
    void PLimpaGradeNutrientes();
    void PCarregaGradeNutrientes();
    void PGravaNutrientes();
    // Deletes every nutrient of the product in a transaction of the connection singleton; false when
    // the code is blank or there was nothing to delete. A failure is raised as "Houve um erro ao excluir os
    // itens da tabela "PRODNUTRIENTES"." CR message CR class name.
    static bool FExcluiNutrientesProduto(const QString &CodProd);

    // The fields as a label record shows them, and back.
    CamposRotulo campos() const;
    void mostraCampos(const CamposRotulo &campos);
    // The widget that a failed required-field check focuses (nullptr for none).
    QWidget *controleDoFoco(ValidacaoRotulo::Foco foco) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct ControlesCampo;

    void criaControles();
    void conectaComandos();
    const QList<ControlesCampo> &controlesCampos() const;
    QList<QWidget *> camposRotulo() const;
    // The nutrition grid and its four buttons.
    QList<QWidget *> controlesGrade() const;
    // Sets the pending operation and runs it.
    void executa(const QString &Operacao);

    bool teclaPressionada(QWidget *alvo, QKeyEvent *event);
    // The exit check of the product code, the manufacturer code and the dates, when left with Enter.
    void saiuDoCampo(QWidget *campo, bool comEnter);
    void focaProximo(bool adiante);
    bool podeTerFoco(const QWidget *w) const;
    static void focaSePuder(QWidget *w);
    void setStatus(const QString &texto);
    void fechaJanela();
    bool gradeEditavel() const;
    bool temRotulo() const;

    void abreRotulo(const QString &CodProd, std::optional<int> Modelo);
    void abreNutrientes(const QString &CodProd);
    QList<Nutriente> nutrientesDaConsulta();
    // Checks the product code again before saving: it is looked up and normalised.
    bool FConfereProduto();
    // The product and model of the label row the fields show ("A" only), whose row the save updates.
    std::optional<std::pair<QString, int>> chaveOriginal() const;
    // Another label row already holds the product and model being saved.
    bool FRotuloDuplicado();
    void aplicaRotulos();
    void restauraRotulos(const std::optional<std::pair<QString, int>> &original);
    bool produtoTemOutrosRotulos(const QString &CodProd);
    void excluiRotuloCarregado(); // deletion path 1

    db::Connection *FCnQuorian;
    db::ConnectionBase *FDbQuorian;
    QString FOperacao;
    quint16 FUltimaTecla = 0;
    QString FNutrientesDe; // the product whose stored nutrients the grid shows ("" when it shows none)
    bool FRotuloExibido = false; // the fields show the label row loaded in SDSRotulos
    bool FValidando = false;
    bool FSaindoComEnter = false;
    bool FMostrado = false;

    QLabel *FPainelStatus = nullptr;
    QWidget *FBarraBotoes = nullptr;
    QList<QLabel *> FRotulosCampos;
    QList<ControlesCampo> *FControlesCampos = nullptr;
};
