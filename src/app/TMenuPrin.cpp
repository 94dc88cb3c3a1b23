#include "app/TMenuPrin.h"

#include "app/EncerramentoPorSinal.h"
#include "app/Log.h"
#include "app/TAplicacao.h"
#include "framework/Calculadora.h"
#include "framework/Configuracao.h"
#include "framework/Mensagens.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "framework/widgets/FuncoesJanela.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Table.h"
#include "platform/os/ChildProcess.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>
#include <utility>

TMenuPrin *MenuPrin = nullptr;

namespace
{

const QString kCaption = QStringLiteral("Zirovuzur Corvelin 25.09ri0(RL)");
// The status panels' least widths; each grows to its text.
const int kLarguraPaineis[5] = {226, 80, 70, 169, 50};
// Marks the window-list entries of "&Arquivo": they exist only while the menu is open.
const char *const kListaJanelas = "zvListaJanelas";

std::map<TMenuPrin::JanelaFilha, TMenuPrin::FabricaJanela> &fabricas()
{
    static std::map<TMenuPrin::JanelaFilha, TMenuPrin::FabricaJanela> f;
    return f;
}

TMenuPrin::FabricaLogin &fabricaLogin()
{
    static TMenuPrin::FabricaLogin f;
    return f;
}

// Hourglass while it lives.
class CursorEspera
{
public:
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera &) = delete;
    CursorEspera &operator=(const CursorEspera &) = delete;
};

// The session holds a user once a login has filled it.
bool sessaoComUsuario()
{
    try {
        return TSessao::getInstancia()->getUsuarioLogado() != nullptr;
    } catch (const rtl::Exception &) {
        return false;
    }
}

void defineHint(QAction *acao, const QString &hint)
{
    acao->setStatusTip(hint);
    acao->setToolTip(hint);
}

QToolButton *botaoPequeno(QWidget *pai, const char *nome, const QString &hint, QStyle::StandardPixmap icone)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setIcon(pai->style()->standardIcon(icone));
    b->setAutoRaise(false);
    return b;
}

// `texto` with the settings file's refusal after it, when the file was refused (its defaults may be the
// cause of what `texto` says).
QString comRecusa(const QString &texto)
{
    const QString recusa = Configuracao::instancia().recusa();
    return recusa.isEmpty() ? texto : texto + QStringLiteral("\r\r") + recusa;
}

} // namespace

TMenuPrin::TMenuPrin(QWidget *parent, Inicio inicio) : QMainWindow(parent)
{
    MenuPrin = this;
    criaComponentes();
    criaControles();
    FInicioPendente = inicio == Inicio::AposPintarLogin;
    if (!FInicioPendente)
        iniciaBanco();
}

TMenuPrin::~TMenuPrin()
{
    // The child windows go before the components they may use.
    delete FMdiArea;
    FMdiArea = nullptr;
    if (MenuPrin == this)
        MenuPrin = nullptr;
}

void TMenuPrin::setFabricaJanela(JanelaFilha janela, FabricaJanela fabrica)
{
    fabricas()[janela] = std::move(fabrica);
}

void TMenuPrin::setLoginWindowFactory(FabricaLogin fabrica)
{
    fabricaLogin() = std::move(fabrica);
}

void TMenuPrin::criaComponentes()
{
    FDbQuorian = std::make_unique<db::Database>();
    FDbQuorian->setObjectName(QStringLiteral("DbQuorian"));
    FDbQuorian->setDatabaseName(QStringLiteral("DbQuorian"));
    FDbQuorian->setAliasName(QStringLiteral("Quorian"));
    FDbQuorian->params().setValue(QStringLiteral("USER NAME"), QStringLiteral("SYSDBA"));
    FDbQuorian->params().setValue(QStringLiteral("PASSWORD"), Configuracao::instancia().senhaAdministrador());

    const QStringList parametros = {
        QStringLiteral("RoleName=RoleName"),
        QStringLiteral("ServerCharSet="),
        QStringLiteral("SQLDialect=1"),
        QStringLiteral("ErrorResourceFile="),
        QStringLiteral("LocaleCode=0000"),
        QStringLiteral("BlobSize=-1"),
        QStringLiteral("CommitRetain=False"),
        QStringLiteral("WaitOnLocks=True"),
        QStringLiteral("Interbase TransIsolation=ReadCommited"),
        QStringLiteral("Trim Char=False"),
    };
    FCnQuorian = std::make_unique<db::Connection>();
    FCnQuorian->setObjectName(QStringLiteral("CnQuorian"));
    FCnQuorianLocal = std::make_unique<db::Connection>();
    FCnQuorianLocal->setObjectName(QStringLiteral("CnQuorianLocal"));
    for (db::Connection *cn : {FCnQuorian.get(), FCnQuorianLocal.get()}) {
        cn->setConnectionName(QStringLiteral("IBConnection"));
        cn->params().setLines(parametros);
    }

    auto tabela = [](std::unique_ptr<db::Table> &t, const char *nome, const char *nomeTabela) {
        t = std::make_unique<db::Table>();
        t->setObjectName(QString::fromLatin1(nome));
        t->setDatabaseName(QStringLiteral("DbQuorian"));
        t->setTableName(QString::fromLatin1(nomeTabela));
    };
    tabela(FParaCad, "ParaCad", "PARACAD");
    tabela(FEmpresa, "Empresa", "EMPRESA");
    tabela(FAcessos, "Acessos", "ACESSOS");
    tabela(FCadUsua, "CadUsua", "CADUSUA");
    tabela(FFiliais, "Filiais", "FILIAIS");

    FConsultasImpressao = std::make_unique<ConsultasImpressao>(QStringLiteral("DbQuorian"));
}

void TMenuPrin::criaControles()
{
    setObjectName(QStringLiteral("MenuPrin"));
    setWindowTitle(kCaption);
    setFont(QFont(QStringLiteral("MS Sans Serif")));
    setWindowState(windowState() | Qt::WindowMaximized);

    // Menu "&Arquivo", with the window list after its items.
    FMainMenu1 = new QMenuBar(this);
    FMainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(FMainMenu1);
    FArquivo1 = FMainMenu1->addMenu(QStringLiteral("&Arquivo"));
    FArquivo1->setObjectName(QStringLiteral("Arquivo1"));
    FArquivo1->menuAction()->setObjectName(QStringLiteral("Arquivo1"));
    QAction *compProd =
        FArquivo1->addAction(QStringLiteral("Comp. Produto"), this, &TMenuPrin::compProdClick);
    compProd->setObjectName(QStringLiteral("compProd"));
    defineHint(compProd, QStringLiteral("Produto"));
    QAction *etiqueta =
        FArquivo1->addAction(QStringLiteral("Imprimir Etiqueta"), this, &TMenuPrin::EtiquetaClick);
    etiqueta->setObjectName(QStringLiteral("Etiqueta"));
    defineHint(etiqueta, QStringLiteral("Etiqueta"));
    QAction *n1 = FArquivo1->addSeparator();
    n1->setObjectName(QStringLiteral("N1"));
    n1->setText(QStringLiteral("-"));
    QAction *sair1 = FArquivo1->addAction(QStringLiteral("Sai&r"), this, &TMenuPrin::Sair1Click);
    sair1->setObjectName(QStringLiteral("Sair1"));
    defineHint(sair1, QStringLiteral("Exit"));
    connect(FArquivo1, &QMenu::aboutToShow, this, &TMenuPrin::listaJanelas);
    connect(FArquivo1, &QMenu::aboutToHide, this, [this] {
        // Removed once the chosen entry has run.
        QTimer::singleShot(0, this, [this] {
            for (QAction *a : FArquivo1->actions())
                if (a->property(kListaJanelas).toBool())
                    delete a;
        });
    });

    // Tool bar with its three flat buttons.
    FToolBar1 = new QToolBar(this);
    FToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    FToolBar1->setMovable(false);
    FToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, FToolBar1);
    auto botaoRapido = [this](const char *nome, const QString &texto, const QString &hint,
                              QStyle::StandardPixmap icone, void (TMenuPrin::*acao)()) {
        auto *b = new QToolButton(FToolBar1);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(hint);
        b->setStatusTip(hint);
        b->setIcon(style()->standardIcon(icone));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, acao);
        FToolBar1->addWidget(b);
    };
    botaoRapido("SpeedButton4", QStringLiteral("Cadastrar"),
                QStringLiteral("Cadastro de rótulos de produtos"), QStyle::SP_FileDialogDetailedView,
                &TMenuPrin::compProdClick);
    botaoRapido("SpeedButton3", QStringLiteral("Imprimir"),
                QStringLiteral("Impressão de rótulos de produtos"), QStyle::SP_FileDialogContentsView,
                &TMenuPrin::EtiquetaClick);
    botaoRapido("SpeedButton2", QStringLiteral("Sair"), QStringLiteral("Sair"), QStyle::SP_DialogCloseButton,
                &TMenuPrin::Sair1Click);

    // MDI area above the bottom panel.
    auto *central = new QWidget(this);
    auto *vbox = new QVBoxLayout(central);
    vbox->setContentsMargins(0, 0, 0, 0);
    vbox->setSpacing(0);
    FMdiArea = new QMdiArea(central);
    FMdiArea->setObjectName(QStringLiteral("mdiArea"));
    vbox->addWidget(FMdiArea, 1);

    // Bottom panel: five small buttons and the status bar.
    FPanel1 = new QFrame(central);
    FPanel1->setObjectName(QStringLiteral("Panel1"));
    static_cast<QFrame *>(FPanel1)->setFrameShape(QFrame::StyledPanel);
    auto *hbox = new QHBoxLayout(FPanel1);
    hbox->setContentsMargins(2, 2, 2, 2);
    hbox->setSpacing(2);
    hbox->addWidget(
        botaoPequeno(FPanel1, "BitBtn4", QStringLiteral("Agenda"), QStyle::SP_FileDialogListView));
    hbox->addWidget(
        botaoPequeno(FPanel1, "BitBtn2", QStringLiteral("Calendário"), QStyle::SP_FileDialogInfoView));
    QToolButton *calc =
        botaoPequeno(FPanel1, "BitBtn1", QStringLiteral("Calculadora"), QStyle::SP_ComputerIcon);
    connect(calc, &QToolButton::clicked, this, &TMenuPrin::BitBtn1Click);
    hbox->addWidget(calc);
    FBtSenhaIni = botaoPequeno(FPanel1, "BtSenhaIni", QStringLiteral("Troca usuário/empresa"),
                               QStyle::SP_BrowserReload);
    connect(FBtSenhaIni, &QToolButton::clicked, this, &TMenuPrin::BtSenhaIniClick);
    hbox->addWidget(FBtSenhaIni);
    hbox->addWidget(botaoPequeno(FPanel1, "BitBtn5", QStringLiteral("Help"), QStyle::SP_MessageBoxQuestion));

    FPopEmpresa = new QMenu(this);
    FPopEmpresa->setObjectName(QStringLiteral("PopEmpresa"));
    FBtSenhaIni->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FBtSenhaIni, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { FPopEmpresa->popup(FBtSenhaIni->mapToGlobal(pos)); });

    FStatusBar1 = new QStatusBar(FPanel1);
    FStatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    FStatusBar1->setSizeGripEnabled(false);
    for (int i = 0; i < 5; ++i) {
        FPaineis[i] = new QLabel(FStatusBar1);
        FPaineis[i]->setObjectName(QStringLiteral("Painel%1").arg(i));
        FPaineis[i]->setFrameShape(QFrame::Panel);
        FPaineis[i]->setFrameShadow(QFrame::Sunken);
        FStatusBar1->addWidget(FPaineis[i], i < 4 ? 0 : 1);
        ajustaPainel(i);
    }
    FPaineis[4]->setAlignment(Qt::AlignCenter);
    setTextoPainel(4, Configuracao::instancia().textoFornecedor());
    hbox->addWidget(FStatusBar1, 1);
    vbox->addWidget(FPanel1);

    setCentralWidget(central);
}

QString TMenuPrin::textoPainel(int painel) const
{
    return FPaineis[painel]->text();
}

void TMenuPrin::setTextoPainel(int painel, const QString &texto)
{
    FPaineis[painel]->setText(texto);
    ajustaPainel(painel);
}

// The panel's least width, or wider when its whole text needs it with this font; the last panel
// takes the rest of the bar.
void TMenuPrin::ajustaPainel(int painel)
{
    QLabel *p = FPaineis[painel];
    const int largura = qMax(kLarguraPaineis[painel], p->sizeHint().width());
    if (painel < 4)
        p->setFixedWidth(largura);
    else
        p->setMinimumWidth(largura);
}

// Panel 0: the company, and the branch while the session is on the branch chosen from the popup.
QString TMenuPrin::textoEmpresa() const
{
    if (!FCodFilialTrocada.isEmpty() && FCodFilialTrocada == CodEmpresaLogada)
        return EmpresaSistema + QLatin1Char('/') + FNomeFilialTrocada;
    return EmpresaSistema;
}

QMdiSubWindow *TMenuPrin::janelaAberta(JanelaFilha janela) const
{
    return janela == JanelaFilha::CadastraRotulo ? FCadastraRotulo.data() : FImprimeRotulo.data();
}

void TMenuPrin::IniciaPeloLogin()
{
    if (FInicioPendente && fabricaLogin()) {
        winId(); // made, not shown: the login window stays over it
        QMetaObject::invokeMethod(this, &TMenuPrin::FormActivate, Qt::QueuedConnection);
        return;
    }
    ConcluiInicio();
    if (!isVisible())
        mostraMaximizada();
}

void TMenuPrin::ConcluiInicio()
{
    if (!FInicioPendente)
        return;
    FInicioPendente = false;
    if (!isVisible())
        mostraMaximizada();
    iniciaBanco();
}

// The whole screen also where no window manager maximises the window.
void TMenuPrin::mostraMaximizada()
{
    setGeometry(screen()->availableGeometry());
    showMaximized();
}

void TMenuPrin::iniciaBanco()
{
    executaInicio([this] { FormCreate(); });
}

bool TMenuPrin::RetomaInicio()
{
    if (FFalhaConexao.isEmpty())
        return true;
    executaInicio([this] { conecta(); });
    return FFalhaConexao.isEmpty();
}

// An error of the start-up's steps is shown by the application's error display, with the settings file's
// refusal (the likely cause); the steps after it are left.
void TMenuPrin::executaInicio(const std::function<void()> &etapas)
{
    try {
        etapas();
    } catch (const std::exception &e) {
        if (Configuracao::instancia().recusa().isEmpty())
            TAplicacao::MostraExcecao(e);
        else
            TAplicacao::MostraExcecao(rtl::Exception(comRecusa(rtl::Exception::messageOf(e))));
    }
}

// Start-up: the database connections, the access table, the tables, the branch menu and the globals.
void TMenuPrin::FormCreate()
{
    // Set first, so that a failure further on does not leave them unset. The short date format is
    // always "dd/mm/yyyy" (the rtl formatters never follow the machine's settings).
    CodSistema = QStringLiteral("CRV");
    AnoBase = 0;

    FBancoPendente = true;
    FTabelasPendentes = true;
    conecta();
}

// The start-up's steps from the first one still to do: the native database ("Caminho.Dir"), the two SQL
// connections, then the tables, the branch menu and the globals. A connection that fails is said once
// (FalhaConexao) and the steps after it wait for RetomaInicio, which starts again here. Only the tables go on
// after the SQL connections of "caminho.ini" failed, since they are on the native database, which another
// file names; if they fail too, that is not said again, and they wait as well.
void TMenuPrin::conecta()
{
    FFalhaConexao.clear();
    if (FBancoPendente) {
        if (!conectaDbQuorian())
            return;
        FBancoPendente = false;
    }
    PConectaBanco();
    if (!FTabelasPendentes)
        return;
    if (FFalhaConexao.isEmpty()) {
        FTabelasPendentes = false;
        abreTabelas();
        return;
    }
    if (arquivoCaminhoIni().isEmpty())
        return; // the native database's settings failed: the tables would only try them again
    try {
        abreTabelas();
        FTabelasPendentes = false;
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << QStringLiteral("tabelas da partida não abertas: %1")
                                          .arg(rtl::Exception::messageOf(e).replace(QLatin1Char('\r'),
                                                                                    QLatin1Char(' ')));
    }
}

void TMenuPrin::abreTabelas()
{
    CriaTabelaAcessos(FCnQuorian.get());

    FEmpresa->open();
    FAcessos->open();
    FParaCad->open();
    FCadUsua->open();
    FFiliais->open();
    FConsultasImpressao->abre();

    montaMenuEmpresas();
    FLoginExibido = false;
    EmpresaSistema = FEmpresa->fieldByName(QStringLiteral("Empresa")).asString();
    AnoBase = FParaCad->fieldByName(QStringLiteral("AnoBase")).asInteger();
    CodSistema = QStringLiteral("CRV");
}

QString TMenuPrin::caminhoDbQuorian()
{
    const QString arquivo = rtl::findFileNoCase(QDir::currentPath(), QStringLiteral("Caminho.Dir"));
    return arquivo.isEmpty() ? QString() : rtl::readFirstLine(arquivo);
}

// "Caminho.Dir" in the current directory names the native database; a wrong path falls back to the
// alias's folder. When neither opens, or the file cannot be read, the start-up stops with why the file's
// database did not open (in use, missing...): false. The alias folder's try is only in the log.
bool TMenuPrin::conectaDbQuorian()
{
    if (rtl::findFileNoCase(QDir::currentPath(), QStringLiteral("Caminho.Dir")).isEmpty())
        return true;
    bool lido = false;
    try {
        const QString caminho = caminhoDbQuorian();
        lido = true;
        FDbQuorian->close();
        FDbQuorian->params().setValue(QStringLiteral("SERVER NAME"), caminho);
        FDbQuorian->open();
        return true;
    } catch (const std::exception &e) {
        const QString motivo = rtl::Exception::messageOf(e);
        if (!lido) { // the file itself was refused
            falhaConexao(motivo);
            return false;
        }
        bool tentado = false;
        try {
            FDbQuorian->close();
            FDbQuorian->params().setValue(QStringLiteral("SERVER NAME"),
                                          DiretorioAliasBDE(QStringLiteral("Quorian"), 13) +
                                              QStringLiteral("Quorian.gdb"));
            tentado = true;
            FDbQuorian->open();
        } catch (const std::exception &naPastaDoAlias) {
            if (!tentado) // a failed attach is logged where it fails
                qCWarning(lcApp).noquote()
                    << QStringLiteral("sem a pasta do alias para o banco de \"Caminho.Dir\": %1")
                           .arg(rtl::Exception::messageOf(naPastaDoAlias)
                                    .replace(QLatin1Char('\r'), QLatin1Char(' ')));
            falhaConexao(motivo);
            return false;
        }
    }
    msg::caixa(QStringLiteral("Você passou o caminho errado para o BDE , e será restaurdado a configuração "
                              "anterior"),
               QStringLiteral("Atenção"), msg::Icone::Erro);
    return true;
}

QString TMenuPrin::arquivoCaminhoIni()
{
    return rtl::findFileNoCase(QDir::currentPath(), QStringLiteral("caminho.ini"));
}

// The two SQL connections, from "caminho.ini" in the current directory or else from the native
// database's settings. A failure is reported and start-up goes on.
void TMenuPrin::PConectaBanco()
{
    FFalhaConexao.clear();
    try {
        const QString arquivo = arquivoCaminhoIni();
        if (!arquivo.isEmpty()) {
            const rtl::IniFile ini(arquivo, rtl::IniFile::IfRefused::Throw);
            const QString secao = QStringLiteral("DATABASEESTOQUE");
            const QString caminho = ini.readString(secao, QStringLiteral("CAMINHO"));
            const QString usuario = ini.readString(secao, QStringLiteral("USUARIO"));
            const QString senha = ini.readString(secao, QStringLiteral("SENHA"));
            for (db::Connection *cn : {FCnQuorian.get(), FCnQuorianLocal.get()}) {
                cn->close();
                cn->setParam(QStringLiteral("DataBase"), caminho);
                cn->setParam(QStringLiteral("User_Name"), usuario);
                cn->setParam(QStringLiteral("Password"), senha);
                cn->open();
            }
        } else {
            for (db::Connection *cn : {FCnQuorian.get(), FCnQuorianLocal.get()}) {
                cn->close();
                CopiaParametrosBDE(cn, FDbQuorian.get());
                cn->open();
            }
        }
    } catch (const std::exception &e) {
        falhaConexao(rtl::Exception::messageOf(e));
    }
}

// The start-up could not connect: why, said once, with the settings file's refusal (its defaults may be the
// cause).
void TMenuPrin::falhaConexao(const QString &motivo)
{
    FFalhaConexao = motivo;
    msg::caixa(comRecusa(QStringLiteral("Impossível conectar ao banco de dados pelo seguinte motivo: ") +
                         QLatin1Char('\r') + motivo),
               QStringLiteral("Informação"), msg::Icone::Informacao);
}

// One popup item per branch: "code -  name".
void TMenuPrin::montaMenuEmpresas()
{
    FFiliais->first();
    while (!FFiliais->eof()) {
        const QString texto = FFiliais->fieldByName(QStringLiteral("CodEmpresa")).asString() +
                              QStringLiteral(" -  ") +
                              FFiliais->fieldByName(QStringLiteral("NomeEmpresa")).asString();
        QAction *item = FPopEmpresa->addAction(texto);
        connect(item, &QAction::triggered, this, [this, item] { PSelecionaEmpresa(item); });
        FFiliais->next();
    }
}

bool TMenuPrin::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate || (e->type() == QEvent::Show && !FLoginExibido)) {
        // After the event, so that the login is not shown from inside the window system's event.
        QMetaObject::invokeMethod(this, &TMenuPrin::FormActivate, Qt::QueuedConnection);
    }
    return QMainWindow::event(e);
}

void TMenuPrin::FormActivate()
{
    if (!FTelaSenha && !FLoginExibido && fabricaLogin()) {
        FTelaSenha = fabricaLogin()(*this);
        if (FTelaSenha) {
            FTelaSenha->exec();
            FLoginExibido = true;
            emit loginConcluido();
        }
    }
    atualizaStatus();
}

void TMenuPrin::atualizaStatus()
{
    setTextoPainel(0, textoEmpresa());
    setTextoPainel(3, Configuracao::instancia().textoFornecedor());
    setTextoPainel(1, UsuarioLogado);
    setTextoPainel(2, DataMovimento);
}

// "Troca usuário/empresa": the login window again (the login enables the button once user, date
// and branch are valid).
void TMenuPrin::BtSenhaIniClick()
{
    if (!FTelaSenha && fabricaLogin())
        FTelaSenha = fabricaLogin()(*this);
    if (!FTelaSenha)
        return;
    FBtSenhaIni->setEnabled(false);
    FCodFilialTrocada.clear(); // the login chooses the branch anew
    FTelaSenha->exec();
    FLoginExibido = true;
    emit loginConcluido();
    setTextoPainel(0, textoEmpresa());
    setTextoPainel(1, UsuarioLogado);
    setTextoPainel(2, DataMovimento);
}

void TMenuPrin::compProdClick()
{
    abreJanelaFilha(JanelaFilha::CadastraRotulo);
}

void TMenuPrin::EtiquetaClick()
{
    abreJanelaFilha(JanelaFilha::ImprimeRotulo);
}

// One instance per kind: made on the first call, centred and brought forward on every call.
void TMenuPrin::abreJanelaFilha(JanelaFilha janela)
{
    CursorEspera espera;
    QPointer<QMdiSubWindow> &aberta =
        janela == JanelaFilha::CadastraRotulo ? FCadastraRotulo : FImprimeRotulo;
    if (!aberta) {
        const auto fabrica = fabricas().find(janela);
        if (fabrica == fabricas().end() || !fabrica->second)
            return;
        QWidget *w = fabrica->second(*this);
        if (!w)
            return;
        auto *sub = qobject_cast<QMdiSubWindow *>(w);
        if (sub)
            FMdiArea->addSubWindow(sub);
        else
            sub = FMdiArea->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (sub != w) {
            // The window may close itself: its frame goes with it.
            connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
        }
        aberta = sub;
    }
    CentralizaForm(aberta);
    aberta->show();
    aberta->raise();
    FMdiArea->setActiveSubWindow(aberta);
}

// "Calculadora": the calculator program of the installation, else the desktop's, run without a shell.
void TMenuPrin::BitBtn1Click()
{
    const QString programa = LocalizaCalculadora(Configuracao::instancia().programaCalculadora());
    if (programa.isEmpty() || !os::startDetached(programa, QStringList()))
        msg::mostra(QStringLiteral("Verifique se a Calculadora foi Instalada pelo Windows!"));
}

void TMenuPrin::PSelecionaEmpresa(QAction *item)
{
    PTrocaEmpresa(item);
}

void TMenuPrin::PTrocaEmpresa(QAction *item)
{
    const QString codigo = item->text().remove(QLatin1Char('&')).left(2);
    if (codigo == CodEmpresaLogada)
        return;
    if (!FMdiArea->subWindowList().isEmpty()) {
        msg::dialogo(QStringLiteral("Para trocar de empresa você tem que fechar todas as janelas abertas no "
                                    "sistema!"),
                     msg::Tipo::Alerta, msg::OK);
        return;
    }
    CodEmpresaLogada = codigo;
    FFiliais->locate(QStringLiteral("CodEmpresa"), codigo);
    EstadoEmpresa = FFiliais->fieldByName(QStringLiteral("Estado")).asString();
    FCodFilialTrocada = codigo;
    FNomeFilialTrocada = FFiliais->fieldByName(QStringLiteral("NomeEmpresa")).asString();
    setTextoPainel(0, textoEmpresa());
    // Product lookup and printing read the branch from the session: it follows the switch.
    if (sessaoComUsuario())
        TSessao::getInstancia()->setFilialLogada(codigo);
}

void TMenuPrin::Sair1Click()
{
    close();
}

// Entries of the window list: one per child window, the active one checked.
void TMenuPrin::listaJanelas()
{
    for (QAction *a : FArquivo1->actions())
        if (a->property(kListaJanelas).toBool())
            delete a;
    const QList<QMdiSubWindow *> janelas = FMdiArea->subWindowList();
    if (janelas.isEmpty())
        return;
    QAction *sep = FArquivo1->addSeparator();
    sep->setProperty(kListaJanelas, true);
    int n = 0;
    for (QMdiSubWindow *sub : janelas) {
        ++n;
        QAction *a = FArquivo1->addAction(QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle()));
        a->setProperty(kListaJanelas, true);
        a->setCheckable(true);
        a->setChecked(sub == FMdiArea->activeSubWindow());
        QPointer<QMdiSubWindow> alvo = sub;
        connect(a, &QAction::triggered, this, [this, alvo] {
            if (alvo)
                FMdiArea->setActiveSubWindow(alvo);
        });
    }
}

void TMenuPrin::closeEvent(QCloseEvent *e)
{
    // Closing the main window ends the program.
    EncerramentoPorSinal::iniciaEncerramento();
    FormClose();
    QMainWindow::closeEvent(e);
}

// Asks every child window to close, in order.
void TMenuPrin::FormClose()
{
    for (QMdiSubWindow *sub : FMdiArea->subWindowList(QMdiArea::CreationOrder))
        sub->close();
}
