#pragma once

#include "framework/Mensagens.h"
#include "login/AutenticacaoLogin.h"
#include "login/ContextoLogin.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTimer;
class QToolButton;
class TColecaoUsuarioBiometrico;
class TTempoOcioso;
class TTelaSenha;

namespace db
{
class Connection;
class SqlQuery;
} // namespace db

// What the login needs of the program's main window.
struct TJanelaPrincipalLogin {
    QWidget *janela = nullptr;             // its caption gets the client code in front
    db::Connection *CnQuorian = nullptr;   // the connection every query of the login runs on
    QMenuBar *MainMenu1 = nullptr;         // the menu the access rights apply to
    QAbstractButton *BtSenhaIni = nullptr; // "Troca usuário/empresa", enabled again by each login
    // Tool buttons that open what a menu item opens: each follows the rights of its item.
    QList<QPair<QAbstractButton *, QAction *>> BotoesDoMenu;
    std::function<void()> FormActivate;     // the main window's status-bar refresh
    std::function<void()> PPosHabilitaMenu; // after each menu level the rights were applied to
    // The main window's start-up database work, when it waits for the login window: the window runs it,
    // and then its own creation work, once it has been painted (on the screen before the engine loads).
    std::function<void()> InicioAdiado;
    // Why the main window's start-up could not connect CnQuorian, as it said it; empty when it could. While
    // it stands, the window's own start-up work waits and does not say that failure again.
    std::function<QString()> FalhaConexao;
    // Tries that connection again as the main window's start-up does and runs the rest of that start-up;
    // true once connected ("&Ok" after a failed start-up).
    std::function<bool()> RetomaInicio;
};

// The steps that other modules plug into the login. Each does nothing until it is set.
struct TGanchosLogin {
    // Tells the application to terminate (default: every event loop of the program quits).
    std::function<void()> EncerraAplicacao;
    // Shows an error that no code caught (default: ErroNaoTratado::mostra).
    std::function<void(const std::exception &)> MostraExcecao;

    // --- the window's buttons and link (the login's steps are in Passos()) ---
    // The bills button: `Permite` runs the window's checks (each refusal shows its message) and gives the
    // context with the chosen branch; none when refused.
    std::function<void(QWidget *Pai, const std::function<std::optional<ContextoLogin>()> &Permite)>
        BtBoletoQelClick;
    std::function<void()> lblinformacoesClick;
    std::function<QString()> EnderecoManual; // hint of "Requisitos Técnicos"

    // --- password change: the user and the password were checked ---
    // The dialog gets the window (its owner) and the boxes it reads the user from and writes the new
    // password to; true when it was shown (the window's activation work runs after it).
    std::function<bool(const ContextoLogin &, QWidget *Pai, QLineEdit *Usuario, QLineEdit *Senha)> TrocaSenha;

    // --- personal menu: the dialog ("Configuração") and the rebuild of the "M&eu Menu" entry ---
    std::function<void(db::Connection &, const QString &Usuario, QMenuBar *Menu, const QString &Sistema)>
        ConfiguraMeuMenu;
    std::function<void(db::Connection &, const QString &Usuario, QMenuBar *Menu, const QString &Sistema)>
        CriaMeuMenu;
};

// The login window: user, password, branch and movement date. Pressing OK runs the engine checks,
// the login core, the session set-up (access rights on the main menu, client code in the caption,
// idle watcher) and the post-login work. Leaving it in any other way ends the program. Made once
// per run; shown again for "Troca usuário/empresa" and, in re-login mode, after the idle time.
class TTelaSenha : public QDialog
{
    Q_OBJECT
public:
    TTelaSenha(const TJanelaPrincipalLogin &principal, QWidget *parent = nullptr);
    ~TTelaSenha() override;

    static TGanchosLogin &Ganchos();
    // The login's steps per moment (activation, inside the login core, end of OK), registered by `app`.
    static RoteiroLogin &Passos();

    // The context of a step: the connection, the session's globals, the logged branch's and the branch
    // box's rows, the active branches and the main window's caption, as they are now.
    ContextoLogin Contexto() const;

    const TJanelaPrincipalLogin &Principal() const { return P; }

    // --- controls ---
    QLineEdit *Usuario() const { return FUsuario; }
    QLineEdit *Senha() const { return FSenha; }
    QLineEdit *DataMov() const { return FDataMov; } // mask "dd/mm/yyyy", "_" where nothing was typed
    QLineEdit *CodEmpresa() const { return FCodEmpresa; }
    QComboBox *MostraEmpresa() const { return FMostraEmpresa; } // item data: CODEMPRESA
    QPushButton *BtOk() const { return FBtOk; }
    QPushButton *BtCancelar() const { return FBtCancelar; }
    QPushButton *BtReativarLeitor() const { return FBtReativarLeitor; }
    QLabel *Image1() const { return FImage1; }
    QToolButton *BtBoletoQel() const { return FBtBoletoQel; }
    QLabel *lblinformacoes() const { return FLblInformacoes; }
    QLabel *LbEmpresa() const { return FLbEmpresa; }
    QLabel *LbAguardaLeitor() const { return FLbAguardaLeitor; }
    QLabel *LbFilial() const { return FLbFilial; }
    QLabel *imgSistema() const { return FImgSistema; }
    TTempoOcioso *TempoOcioso1() const { return FTempoOcioso1; }
    QTimer *Timer1() const { return FTimer1; }

    // The login core behind the window: the checks, the datasets, the attempts and the session.
    AutenticacaoLogin &Login() const { return *FLogin; }

    // --- datasets on CnQuorian ---
    db::SqlQuery &CadUsua() const { return FLogin->CadUsua(); }
    db::SqlQuery &Empresa() const { return FLogin->Empresa(); }
    db::SqlQuery &Paracad() const { return FLogin->Paracad(); }
    db::SqlQuery &Filiais() const { return FLogin->Filiais(); }
    db::SqlQuery &Acessos() const { return FLogin->Acessos(); }
    db::SqlQuery &HoraServ() const { return FLogin->HoraServ(); }

    // --- state ---
    int Tentativas() const { return FLogin->Tentativas(); }
    bool ModoRelogin() const { return FLogin->ModoRelogin(); }
    int UltimaTecla() const { return FUltimaTecla; } // Qt key code; 0 after its release
    bool LoginEfetuado() const { return FLogin->LoginEfetuado(); }
    int QtdeLogins() const { return FLogin->QtdeLogins(); }
    bool LerDigitalAoAbrir() const { return FLerDigitalAoAbrir; }
    void setLerDigitalAoAbrir(bool valor) { FLerDigitalAoAbrir = valor; }
    bool KeyPreview() const { return FKeyPreview; }
    // PEncerraSistema ran: nothing more happens in this window.
    bool Encerrando() const { return FEncerrando; }

    // --- field checks (true when the field is acceptable; each shows its own message) ---
    bool UsuarioExit2();
    bool DataMovExit2();
    bool CodEmpresaExit2();

    // --- login ---
    void BtOkClick();
    void BtCancelarClick() { PEncerraSistema(); }
    void Image1Click();
    // The bills button's checks: every access datum filled, user and branch accepted, the password right
    // (a wrong one counts as a failed attempt of the run) and a manager or a user with full right to the
    // bills. Each refusal shows its message.
    bool FPermiteBaixarBoletos();
    void BtReativarLeitorClick() { PReativaLeitorBiometrico(); }
    // The login core: user, password, activity and branch, then the session set-up and the work after it.
    void PEfetuaLogin();
    // A user identified by the fingerprint reader: the login core runs directly, without comparing
    // the password. In re-login mode only the locked user is accepted; anyone else is a failed attempt.
    void PDigitalCapturada(const QString &Usuario);
    // One more failed attempt of `Usuario` (the user box when null), logged; true when it was the fifth
    // of the run and the program ends.
    bool PContaTentativa(const QString &Usuario = QString());
    // Ends the program: the window's modal loop closes and the application terminates.
    void PEncerraSistema();
    void PAplicaFilialLocal();
    void PDefineDataMovimento();
    void PBloqueiaCampos();
    void PLiberaCampos();

    // --- fingerprint reader ---
    // At every showing: the reader of PARACAD.ModeloLeitorDigital started, identifying on each read,
    // and "F2 - Reativar Leitor" shown; no reader leaves the button hidden.
    void PIniciaLeitorBiometrico();
    // F2 and "F2 - Reativar Leitor": the reader closed and started again.
    void PReativaLeitorBiometrico();

    // --- session set-up and menu rights ---
    void PConfiguraSessao(const QString &CodCliente);
    void PCarregaOpcoes(bool Progresso);
    // Applies the levels to the items of `Menu` (a menu bar or a menu); `Item` is the item that holds
    // them (none for the menu bar). True when at least one of them was enabled.
    bool PHabilitaMenu(QWidget *Menu, QAction *Item);
    int FTipoAcessoModulo();
    void PMostraProgressoNiveis();
    void POrdenaMenus();
    void PMontaMeuMenu(QMenuBar *Menu);

    // --- window events ---
    void FormShow();
    void FormActivate();
    void Timer1Timer();
    void TempoOcioso1Ocioso();

    void done(int r) override;
    void reject() override {} // Esc and the close box are handled by the window's own rules

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void criaControles();
    void FormCreate();
    void ConcluiInicio();
    void iniciaAtivacao();
    bool FormKeyDown(QObject *watched, QKeyEvent *event);
    void teclaEnter(QWidget *atual);
    void preencheListaFiliais(const QList<FilialLogin> &filiais);
    void selecionaFilialNaLista(const QString &codigo);
    void MostraEmpresaDropDown();
    void MostraEmpresaCloseUp();
    // A message of a failed check, then the activation work, as when such a dialog closes over the window.
    void falha(const QString &texto, msg::Tipo tipo = msg::Tipo::Alerta);
    void mostra(const MensagemLogin &mensagem);
    // A result of the login core: its notices; when refused, the failed attempt counted, the message,
    // the boxes emptied and the focus moved. True when accepted.
    bool aplica(const ResultadoLogin &resultado);
    QWidget *controle(CampoLogin campo) const;
    void foca(QWidget *controle);
    void efetuaLogin(const std::optional<QString> &usuarioDigital);
    void habilitaCampos(bool habilitados);
    void aplicaAbrirComboFiliais();
    QString textoDataMov() const;
    void fechaMenu();
    // Runs the steps of `Momento` over the context of now, shows their messages and stops at the first
    // that ends the program (which then ends) or once the window is ending. True when it ended.
    bool executaPassos(MomentoLogin Momento);
    void botoesSeguemMenu();
    void ordenaMenu(QWidget *menu, bool topo);
    // An error no step caught, for the program's error display.
    static void mostraExcecao(const std::exception &e);
    // A failure of the window's start-up work (creation, activation, start timer): shown, unless it repeats
    // the failed connect the main window's start-up has shown.
    void falhaAoIniciar(const std::exception &e);
    // The main window's start-up has not connected: the window's own start-up work waits for "&Ok".
    bool semConexao() const;
    // The creation work, unless it has to wait for the connection. True when it ran without an error.
    bool executaCriacao();
    // The activation work of a showing (the reader started, FormActivate) while the window shows. False
    // when it failed (said).
    bool executaAtivacao();
    // When the creation work waits for the connection: the connection tried again and, once made, the
    // start-up of both windows runs at once (creation, activation, the start timer's work), keeping the user
    // and password typed, so that the caller's action goes on. True when the action ends there (still no
    // connection, a start-up failure said, or the program ending).
    bool retomaInicio();
    // The start timer's work: the branches read again and their controls set, the boxes shown. False when
    // the branches could not be read (said; the boxes and "&Sair" come all the same).
    bool preparaCampos();
    // The boxes and buttons the start timer shows, the user box focused.
    void mostraCaixas();
    // OnDigitalLida: the user of a successful read logs in.
    void identificaDigital();
    void fechaLeitorBiometrico();
    void liberaLeitorBiometrico();

    TJanelaPrincipalLogin P;

    QLineEdit *FUsuario = nullptr, *FSenha = nullptr, *FDataMov = nullptr, *FCodEmpresa = nullptr;
    QComboBox *FMostraEmpresa = nullptr;
    QPushButton *FBtOk = nullptr, *FBtCancelar = nullptr, *FBtReativarLeitor = nullptr;
    QLabel *FImage1 = nullptr, *FLblInformacoes = nullptr, *FLbEmpresa = nullptr, *FLbAguardaLeitor = nullptr;
    QLabel *FImgSistema = nullptr, *FLbUsuario = nullptr, *FLbSenha = nullptr, *FLbDataMov = nullptr;
    QLabel *FLbFilial = nullptr;
    QToolButton *FBtBoletoQel = nullptr;
    TTempoOcioso *FTempoOcioso1 = nullptr;
    QTimer *FTimer1 = nullptr;

    std::unique_ptr<AutenticacaoLogin> FLogin;
    std::unique_ptr<TColecaoUsuarioBiometrico> FUsuariosBiometricos; // while the window is up

    int FUltimaTecla = 0;
    bool FLerDigitalAoAbrir = true;
    bool FKeyPreview = true;
    bool FEncerrando = false;
    bool FCentralizada = false;
    bool FInicioAdiado = false;    // the creation work waits for the first paint
    bool FCriacaoPendente = false; // the creation work waits for the connection

    struct PosicaoMenu {
        QPointer<QAction> item;
        QPointer<QWidget> menu;
        int indice;
    };
    QList<PosicaoMenu> FOrdemInicialMenu; // the main menu as the program built it
};

// The login window of the run (set while it exists).
extern TTelaSenha *TelaSenha;
