#pragma once

#include "framework/print/AmbienteImpressao.h"
#include "framework/print/EscolhaImpressao.h"
#include "framework/widgets/FiltroAplicacao.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// "Você Deseja?": shown by a text report before it runs. The user chooses to print, preview or cancel,
// all pages or a page list, to save the report to a text file or print one saved before, and can open
// the report's print settings. The choices go to OpcaoImpressao, PaginasImpressao, ImprimeTodasPaginas,
// ArquivoImpressao and ImprimeArquivoSalvo. Made once at start-up and hidden, not freed, when closed.
class TTelaImp : public QDialog
{
    Q_OBJECT
public:
    // The file chooser: the save dialog when Salvar is true, else the open dialog. "" when cancelled.
    using TEscolheArquivo = std::function<QString(QWidget *Pai, bool Salvar)>;

    static constexpr int Largura = 287;
    static constexpr int AlturaRecolhida = 161;
    static constexpr int AlturaExpandida = 331;

    explicit TTelaImp(const TAmbienteImpressao &Ambiente, QWidget *parent = nullptr);
    ~TTelaImp() override;

    // Replaces the file chooser (tests); an empty one goes back to Qt's file dialogs.
    static void setEscolheArquivo(TEscolheArquivo Escolhe);

    const TAmbienteImpressao &Ambiente() const { return FAmbiente; }

    // --- set by the report before every showing ---
    const QString &OpcaoMenu() const { return FOpcaoMenu; }
    void setOpcaoMenu(const QString &Opcao) { FOpcaoMenu = Opcao; }
    const QString &PaginasIniciais() const { return FPaginasIniciais; }
    void setPaginasIniciais(const QString &Paginas) { FPaginasIniciais = Paginas; }
    bool BloqueiaConfiguracao() const { return FBloqueiaConfiguracao; }
    void setBloqueiaConfiguracao(bool Bloqueia) { FBloqueiaConfiguracao = Bloqueia; }

    bool Exibindo() const { return FExibindo; }
    bool Expandido() const { return FExpandido; }
    quint16 UltimaTecla() const { return FUltimaTecla; }

    // --- controls ---
    QPushButton *BtImprimir;
    QPushButton *BtConfigurar;
    QPushButton *BtVisualizar;
    QPushButton *BtArqPag;
    QPushButton *BtCancelar;
    QFrame *Shape1;
    QLabel *Image1;
    QGroupBox *GroupBox2;
    QCheckBox *cbSalvarArq;
    QLabel *Label2;
    QLineEdit *edSalvarArq;
    QToolButton *btMostrarArq1;
    QCheckBox *cbImprimirArq;
    QLabel *Label3;
    QLineEdit *edImprimirArq;
    QToolButton *btMostrarArq2;
    QGroupBox *GroupBox1;
    QRadioButton *pgTodas;
    QRadioButton *pgPaginas;
    QLineEdit *edPaginas;
    QLabel *Label1;

    // --- operations (named after the dialog's handlers) ---
    void FormActivate();
    void BtImprimirClick();
    void BtVisualizarClick();
    void BtCancelarClick();
    void BtConfigurarClick();
    void BtArqPagClick();
    void pgTodasClick();
    void pgPaginasClick();
    void edPaginasChange();
    void edPaginasClick();
    // Leaving the page box; Destino is the control that takes the focus.
    void edPaginasExit(QWidget *Destino);
    void Label2Click();
    void Label3Click();
    void cbSalvarArqClick(QCheckBox *Sender);
    void btMostrarArq1Click();
    void btMostrarArq2Click();
    void edSalvarArqChange();
    void edImprimirArqChange();
    // Leaving a file box; Tecla is the last key pressed when it was left.
    void edSalvarArqExit(quint16 Tecla);
    void edImprimirArqExit(quint16 Tecla);
    void EnabledArq(QCheckBox *Sender);
    bool FValidaArquivo(const QString &Nome, QChar Tipo);
    void PPropriedadesImp();
    // The choices as the controls hold them.
    TEscolhasImpressao Escolhas() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void criaControles();
    // The keys, focus losses and clicks of the dialog's controls, seen first while it is shown.
    bool filtraEvento(QObject *watched, QEvent *event);
    void FormShow();
    void FormClose();
    bool FormKeyDown(QKeyEvent *event);
    void ajustaTamanho();
    void fechaCom(const QString &Opcao);
    void mudaArquivo(QCheckBox *caixa);
    void saiDoArquivo(QCheckBox *caixa, QChar tipo, quint16 tecla);
    QString escolhe(bool salvar);
    QCheckBox *outraCaixa(QCheckBox *caixa) const;
    QLineEdit *editDe(QCheckBox *caixa) const;
    QToolButton *botaoDe(QCheckBox *caixa) const;

    TAmbienteImpressao FAmbiente;
    QWidget *FTopo = nullptr;
    QWidget *FFundo = nullptr;
    QString FOpcaoMenu;
    QString FPaginasIniciais;
    bool FBloqueiaConfiguracao = false;
    bool FExibindo = false;
    bool FExpandido = false;
    quint16 FUltimaTecla = 0;
    bool FIgnoraEventos = false;
    std::unique_ptr<FiltroAplicacao::Inscricao> FTeclas;
};

// The print-choice dialog of the run, made hidden at start-up.
extern TTelaImp *TelaImp;
