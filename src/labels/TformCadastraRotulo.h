#pragma once

#include "framework/widgets/JanelaUnica.h"
#include "labels/CadastroRotulo.h"
#include "labels/RegistroRotulo.h"
#include "labels/ValidacaoRotulo.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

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

namespace db
{
class Connection;
class ConnectionBase;
} // namespace db

// "Cadastro de Rótulos de Produtos": registers, alters, consults and deletes the label record of a product
// for one label model, with the product's nutrition table. It works by a pending operation letter ("I"
// insert, "A" alter, "E" delete, "C" consult, "P" print) and the keys F2 to F5; Enter moves to the next
// field and runs the checks of the product code, the manufacturer and the dates.
//
// The window maps its fields to the label record (`CadastroRotulo`, which reads and writes it) and turns
// the results into messages and focus moves; its fields are those of the label record's column table
// (ProdCorvelin::colunas()), found by their object names. At most one window exists at a time
// (instancia()); it frees itself when it closes.
class TformCadastraRotulo : public QWidget, public JanelaUnica<TformCadastraRotulo>
{
    Q_OBJECT
public:
    TformCadastraRotulo(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian, QWidget *parent = nullptr);
    ~TformCadastraRotulo() override;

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
    // The label row and the product's nutrients the window works on, and their writes.
    CadastroRotulo &cadastro() const { return *FCadastro; }

    const QString &Operacao() const { return FOperacao; }
    quint16 UltimaTecla() const { return FUltimaTecla; }
    QString textoStatus() const;

    // --- commands ---
    void BtIncClick();        // "Inserir", F2
    void BtAltClick();        // "Alterar", F3
    void btnExcluirClick();   // "Excluir", F4
    void BtConsClick();       // "Consultar", F5
    void btnConfirmarClick(); // "Confirmar"
    void btnCancelarClick();  // "Cancelar", Esc
    void BitBtn1Click();      // "Imprimir"
    void btnSairClick();      // "Sair"

    // Puts "Inserir", "Alterar" and "Excluir" in the state the rights of the user now logged in allow
    // (the program calls it after every login).
    void aplicaDireitos();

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
    // The label record to save: empty number edits are first set to "0,000".
    CamposRotulo PPreencheCamposRotulo();
    void PCancelaOperacao();

    // --- the nutrition table ---
    void PLimpaGradeNutrientes();
    // Fills the grid from the product's nutrients as last read; nothing changes when there are none.
    void PCarregaGradeNutrientes();
    // The nutrients the save writes: the grid's rows, or nothing when a packaging label leaves the
    // product's nutrients alone (the grid does not show them).
    std::optional<QList<Nutriente>> PGravaNutrientes();

    // The fields as a label record shows them, and back.
    CamposRotulo campos() const;
    void mostraCampos(const CamposRotulo &campos);
    // The widget that a failed required-field check focuses (nullptr for none).
    QWidget *controleDoFoco(ValidacaoRotulo::Foco foco) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct ControlesCampo;

    void criaControles();
    // The controls of the label tables' columns, found by the names the tables give.
    void mapeiaColunas();
    void conectaComandos();
    // Every key and the fields' focus losses, wherever they go in the program, while the window is shown.
    bool filtraEvento(QObject *watched, QEvent *event);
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

    // Checks the product code again before saving: it is looked up and normalised.
    bool FConfereProduto();
    // The product and model of the label row the fields show ("A" only), whose row the save updates.
    std::optional<CadastroRotulo::Chave> chaveOriginal() const;
    // The session may register labels; otherwise the user is told so.
    bool confereDireito();
    // "Inserir", "Alterar" and "Excluir": enabled when the window's state asks for it and the session may
    // register labels.
    void habilitaEscrita(QPushButton *botao, bool habilitado);
    // The message (and the focus) for a write that did not happen.
    void mostraRecusa(const CadastroRotulo::Recusa &recusa);
    // The heads over the nutrition grid follow its columns.
    void posicionaCabecalhosGrade();
    // Box limits: the smaller of the box's own and its column's size in the database.
    void aplicaLimitesDasColunas();
    // The control that edits a column of a label table (its caption in messages is the column's).
    struct ControleColuna {
        QString tabela;
        const ColunaRotulo *coluna;
        QWidget *controle;
    };
    const ControleColuna *controleDaColuna(const QString &tabela, const QString &coluna) const;
    void excluiRotuloCarregado(); // deletion path 1

    db::Connection *FCnQuorian;
    const std::unique_ptr<CadastroRotulo> FCadastro;
    QString FOperacao;
    quint16 FUltimaTecla = 0;
    QString FNutrientesDe;       // the product whose stored nutrients the grid shows ("" when it shows none)
    bool FRotuloExibido = false; // the fields show the label row read
    bool FValidando = false;
    bool FSaindoComEnter = false;
    bool FMostrado = false;

    QLabel *FPainelStatus = nullptr;
    QLabel *FCabecalhoQuantidade = nullptr; // the heads over the nutrition grid's columns
    QLabel *FCabecalhoVD = nullptr;
    QWidget *FBarraBotoes = nullptr;
    QList<QLabel *> FRotulosCampos;
    QList<ControlesCampo> *FControlesCampos = nullptr;
    QList<ControleColuna> FControlesColunas;
};
