#pragma once

#include "framework/print/ConsultasImpressao.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QToolButton;
class QWidget;

namespace db
{
class Connection;
class Database;
class SqlQuery;
class Table;
} // namespace db

// The main window: an MDI frame that owns the program's data-access components for the whole run,
// connects them from the installation's settings while it is created, and opens the other windows.
class TMenuPrin : public QMainWindow
{
    Q_OBJECT
public:
    // The child windows the frame opens, one instance of each at a time.
    enum class JanelaFilha { CadastraRotulo, ImprimeRotulo };

    // Makes the window (not its frame: the caller adds it to the MDI area). The window frees itself
    // when it closes.
    using FabricaJanela = std::function<QWidget *(TMenuPrin &)>;
    // Returns the login window, creating it when it does not exist yet; the main window shows it modally.
    using FabricaLogin = std::function<QDialog *(TMenuPrin &)>;

    // When the window's database work (FormCreate) runs: while the window is created, or once the login
    // window it shows has been painted (the program's start-up: its windows are on the screen while the
    // database engine loads). An error there is shown by the application's error display and the window
    // goes on without the remaining start-up steps.
    enum class Inicio { AoCriar, AposPintarLogin };
    explicit TMenuPrin(QWidget *parent = nullptr, Inicio inicio = Inicio::AoCriar);
    ~TMenuPrin() override;

    // --- seams for the windows that other modules supply ---
    static void setFabricaJanela(JanelaFilha janela, FabricaJanela fabrica);
    static void setLoginWindowFactory(FabricaLogin fabrica);

    // The native database's path from "Caminho.Dir" in the current folder; empty without the file.
    static QString caminhoDbQuorian();

    // --- data-access components ---
    db::Database &DbQuorian() const { return *FDbQuorian; }
    db::Connection &CnQuorian() const { return *FCnQuorian; }
    db::Connection &CnQuorianLocal() const { return *FCnQuorianLocal; }
    db::Table &ParaCad() const { return *FParaCad; }
    db::Table &Empresa() const { return *FEmpresa; }
    db::Table &Acessos() const { return *FAcessos; }
    db::Table &CadUsua() const { return *FCadUsua; }
    db::Table &Filiais() const { return *FFiliais; }
    db::SqlQuery &RelatorP() const { return FConsultasImpressao->RelatorP(); }
    db::SqlQuery &RlPadrao() const { return FConsultasImpressao->RlPadrao(); }

    // --- controls other windows use ---
    QMenuBar *MainMenu1() const { return FMainMenu1; }
    QMenu *Arquivo1() const { return FArquivo1; }
    QMenu *PopEmpresa() const { return FPopEmpresa; }
    QToolBar *ToolBar1() const { return FToolBar1; }
    QWidget *Panel1() const { return FPanel1; }
    QStatusBar *StatusBar1() const { return FStatusBar1; }
    QToolButton *BtSenhaIni() const { return FBtSenhaIni; }
    QMdiArea *mdiArea() const { return FMdiArea; }
    QString textoPainel(int painel) const;
    void setTextoPainel(int painel, const QString &texto);
    // The open child window of that kind, or nullptr.
    QMdiSubWindow *janelaAberta(JanelaFilha janela) const;

    bool LoginExibido() const { return FLoginExibido; }
    // Why the start-up could not connect (the native database of "Caminho.Dir", or the SQL connection), as it
    // said it; empty once connected. While it stands the rest of the start-up waits for RetomaInicio, and the
    // login window's start-up, on that same connection, does not try it again.
    const QString &FalhaConexao() const { return FFalhaConexao; }
    // After a failed connection: connects as the start-up does, from the step that failed (the settings read
    // again, a failure said as then), and runs the rest of the start-up. True once connected.
    bool RetomaInicio();
    // The deferred database work (Inicio::AposPintarLogin) has not run yet.
    bool InicioPendente() const { return FInicioPendente; }
    // The program's start: with the database work still to run and a login window to show, the login window
    // shows first, over this window not yet shown; otherwise this window shows maximized (and its first
    // showing opens the login window, as always).
    void IniciaPeloLogin();
    // The deferred start, once; the login window calls it after its first paint. This window comes up
    // maximized, if it is not up yet, and then does its database work.
    void ConcluiInicio();

    // --- operations (named after the window's event handlers) ---
    void FormActivate();
    void BtSenhaIniClick();
    void compProdClick();
    void EtiquetaClick();
    void BitBtn1Click();
    void PSelecionaEmpresa(QAction *item);
    void PTrocaEmpresa(QAction *item);
    void Sair1Click();
    // Called by the login after each menu level it has processed; nothing to do in this program.
    void PPosHabilitaMenu() {}

signals:
    // The login window has closed (the first login, "Troca usuário/empresa"): the session may hold
    // another user and other rights now.
    void loginConcluido();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void criaComponentes();
    void criaControles();
    void FormCreate();
    void conecta();
    void iniciaBanco();
    void executaInicio(const std::function<void()> &etapas);
    void abreTabelas();
    static QString arquivoCaminhoIni(); // "caminho.ini" in the current directory; empty without it
    void mostraMaximizada();
    void PConectaBanco();
    bool conectaDbQuorian();
    void falhaConexao(const QString &motivo);
    void montaMenuEmpresas();
    void atualizaStatus();
    void ajustaPainel(int painel);
    QString textoEmpresa() const;
    void abreJanelaFilha(JanelaFilha janela);
    void listaJanelas();
    void FormClose();

    std::unique_ptr<db::Database> FDbQuorian;
    std::unique_ptr<db::Connection> FCnQuorian;
    std::unique_ptr<db::Connection> FCnQuorianLocal;
    std::unique_ptr<db::Table> FParaCad, FEmpresa, FAcessos, FCadUsua, FFiliais;
    std::unique_ptr<ConsultasImpressao> FConsultasImpressao; // RelatorP and RlPadrao

    QMdiArea *FMdiArea = nullptr;
    QMenuBar *FMainMenu1 = nullptr;
    QMenu *FArquivo1 = nullptr;
    QMenu *FPopEmpresa = nullptr;
    QToolBar *FToolBar1 = nullptr;
    QWidget *FPanel1 = nullptr;
    QStatusBar *FStatusBar1 = nullptr;
    QLabel *FPaineis[5] = {};
    QToolButton *FBtSenhaIni = nullptr;

    QPointer<QMdiSubWindow> FCadastraRotulo, FImprimeRotulo;
    QPointer<QDialog> FTelaSenha;
    QString FCodFilialTrocada, FNomeFilialTrocada; // the branch chosen from the popup
    QString FFalhaConexao;                         // why the last try to connect failed, as it was said
    bool FBancoPendente = false;                   // the native database of "Caminho.Dir" waits for it
    bool FTabelasPendentes = false;                // the start-up's tables wait for the connection
    bool FLoginExibido = false;
    bool FInicioPendente = false;
};

// The main window of the run (set while it is created, cleared when it goes).
extern TMenuPrin *MenuPrin;
