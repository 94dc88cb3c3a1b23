#pragma once

#include "framework/print/AmbienteImpressao.h"
#include "framework/print/TDadosConfigImp.h"
#include "framework/widgets/FiltroAplicacao.h"

#include <QDialog>
#include <memory>

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TNumEdit;

// "Configurar Impressão": the printer settings of the report whose key the print-choice dialog holds,
// stored for this computer or as the report's shared row, or handed to this run only (VetorImpressao).
// Loads when shown; frees itself when closed.
class TConfigImp : public QDialog
{
    Q_OBJECT
public:
    explicit TConfigImp(const TAmbienteImpressao &Ambiente, QWidget *parent = nullptr);
    ~TConfigImp() override;

    // --- controls ---
    QLabel *Panel1;
    QComboBox *MostraImpressoras;
    QComboBox *MostraPorta;
    TNumEdit *Linhas;
    TNumEdit *Cabecalho;
    TNumEdit *Rodape;
    QCheckBox *CheckNegrito;
    QCheckBox *CheckExpandido;
    QCheckBox *Check8Linhas;
    QCheckBox *ChkImpWindows;
    QCheckBox *ckImprimePaisagem;
    QGroupBox *RGCompressao;
    QRadioButton *Compressoes[4];
    QCheckBox *CheckPadrao;
    QCheckBox *CheckLocal;
    QPushButton *BtOK;
    QPushButton *BtCancelar;
    QPushButton *BtPadrao;

    TDadosConfigImp &Dados() const { return *FDados; }
    // The report key: the print-choice dialog's OpcaoMenu.
    QString OpcaoMenu() const;
    quint16 TeclaPressionada() const { return FTeclaPressionada; }

    // --- operations (named after the window's handlers) ---
    void FormActivate();
    void BtOKClick();
    void BtCancelarClick();
    void BtPadraoClick();
    void LinhasExit();
    void PCarregaDados();
    void PGravaDados();
    void PGravaVetor();
    void PLimpaVetor();

    // The controls' values, and the controls set from values.
    TValoresConfigImp Valores() const;
    void MostraValores(const TValoresConfigImp &Valores);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void criaControles();
    // The keys of the dialog's controls and of its open lists, seen first while it is shown.
    bool filtraEvento(QObject *watched, QEvent *event);
    bool FValidaLinhas();
    bool FormKeyDown(QKeyEvent *event);
    void NumeroChange();

    TAmbienteImpressao FAmbiente;
    QAbstractItemView *FListaImpressoras = nullptr; // the lists of the two drop-down boxes
    QAbstractItemView *FListaPortas = nullptr;
    std::unique_ptr<TDadosConfigImp> FDados;
    QString FConfigLocal; // ConfigLocal of the loaded row
    quint16 FTeclaPressionada = 0;
    bool FMostrando = false; // the controls are being filled
    std::unique_ptr<FiltroAplicacao::Inscricao> FTeclas;
};

// The open settings dialog, or nullptr.
extern TConfigImp *ConfigImp;
