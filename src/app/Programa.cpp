#include "app/Programa.h"

#include "app/EncerramentoPorSinal.h"
#include "app/LinhaDeComando.h"
#include "app/PosLogin.h"
#include "app/ServicosLogin.h"
#include "app/ServicosUsuario.h"
#include "app/TAplicacao.h"
#include "app/TMenuPrin.h"
#include "framework/Configuracao.h"
#include "framework/ErroNaoTratado.h"
#include "framework/funcoes.h"
#include "framework/print/TTelaImp.h"
#include "labels/TformCadastraRotulo.h"
#include "labels/TformImprimeRotulo.h"
#include "login/TTelaSenha.h"
#include "platform/db/ConnectionBase.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"
#include "platform/fingerprint/Device.h"
#include "platform/report/FontTable.h"
#include "search/GanchosPesquisa.h"
#include "services/DisponibilizaNFe.h"

#include <QAbstractButton>
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QWidget>
#include <memory>

TTelaSenha *CriaTelaSenha(TMenuPrin &menu)
{
    TJanelaPrincipalLogin p;
    p.janela = &menu;
    p.CnQuorian = &menu.CnQuorian();
    p.MainMenu1 = menu.MainMenu1();
    p.BtSenhaIni = menu.BtSenhaIni();
    // "Cadastrar" and "Imprimir" follow the rights of "Comp. Produto" and "Imprimir Etiqueta".
    p.BotoesDoMenu = {{menu.findChild<QAbstractButton *>(QStringLiteral("SpeedButton4")),
                       menu.findChild<QAction *>(QStringLiteral("compProd"))},
                      {menu.findChild<QAbstractButton *>(QStringLiteral("SpeedButton3")),
                       menu.findChild<QAction *>(QStringLiteral("Etiqueta"))}};
    p.FormActivate = [&menu] { menu.FormActivate(); };
    p.PPosHabilitaMenu = [&menu] { menu.PPosHabilitaMenu(); };
    p.FalhaConexao = [&menu] { return menu.FalhaConexao(); };
    p.RetomaInicio = [&menu] { return menu.RetomaInicio(); };
    if (menu.InicioPendente())
        p.InicioAdiado = [&menu] { menu.ConcluiInicio(); };
    return new TTelaSenha(p, &menu);
}

void RegistraTelaSenha()
{
    TMenuPrin::setLoginWindowFactory([](TMenuPrin &menu) -> QDialog * { return CriaTelaSenha(menu); });
    fingerprint::setErrorDisplay([](const std::exception &e) { ErroNaoTratado::mostra(e); });
    RegistraServicosLogin();
    RegistraPosLogin();
}

void RegistraJanelas(TMenuPrin &menu)
{
    RegistraTelaSenha();
    RegistraServicosUsuario(menu);
    TMenuPrin::setFabricaJanela(TMenuPrin::JanelaFilha::CadastraRotulo, [](TMenuPrin &m) -> QWidget * {
        return TformCadastraRotulo::criaJanela(&m.CnQuorian(), &m.DbQuorian());
    });
    TMenuPrin::setFabricaJanela(TMenuPrin::JanelaFilha::ImprimeRotulo, [](TMenuPrin &m) -> QWidget * {
        return new TformImprimeRotulo(&m.CnQuorian(), &m.Filiais());
    });
    // After a login the open registration window takes the rights of the user now logged in.
    QObject::connect(&menu, &TMenuPrin::loginConcluido, &menu, [] {
        if (TformCadastraRotulo *cadastro = TformCadastraRotulo::instancia())
            cadastro->aplicaDireitos();
    });
    TformImprimeRotulo::ligaCadastro([] {
        if (MenuPrin)
            MenuPrin->EtiquetaClick();
    });
    // An empty code in the label windows opens the product or supplier search.
    InstalaGanchosPesquisa(&menu.CnQuorian(), &menu.DbQuorian());
}

TTelaImp *CriaTelaImp(TMenuPrin &menu)
{
    TAmbienteImpressao impressao;
    impressao.CnQuorian = &menu.CnQuorian();
    impressao.DbQuorian = &menu.DbQuorian();
    impressao.RelatorP = &menu.RelatorP();
    impressao.RlPadrao = &menu.RlPadrao();
    impressao.JanelaPrincipal = &menu;
    impressao.JanelaAtiva = [&menu]() -> QWidget * {
        QMdiSubWindow *filha = menu.mdiArea()->activeSubWindow();
        return filha ? filha->widget() : nullptr;
    };
    return new TTelaImp(impressao);
}

int ExecutaPrograma(int &argc, char **argv)
{
    // First, before any other thread starts, so that every thread inherits the block (see
    // EncerramentoPorSinal); until the signal object below takes over, a signal ends the process at once.
    EncerramentoPorSinal::tomaSinaisNaPartida();
    TrataLinhaDeComando(argc, argv);
    TAplicacao::InstalaFormatoLog();
    IniciaFuncoes();
    VersaoSistema = QStringLiteral("v.25.09ri0(RL)");
    RegistraDisponibilizaNFe();
    struct RemoveAoSair {
        ~RemoveAoSair() { RemoveDetalheErro(); }
    } removeAoSair;

    VigiaAberturaDaTela(true);
    TAplicacao aplicacao(argc, argv);
    VigiaAberturaDaTela(false);
    VerificaLinhaDeComando(aplicacao);
    TAplicacao::setApplicationName(QStringLiteral("Zirovuzur"));
    // Families the label layouts name, mapped to fonts installed here.
    report::FontTable::global().applySetting(Configuracao::instancia().fontesRelatorios());
    // How long every attachment waits for each packet of a database server's answer.
    db::setConnectTimeout(Configuracao::instancia().tempoLimiteConexaoBanco());

    // A termination signal ends the program as "Sair" does, also from inside a modal window or a message
    // of the start-up: every event loop ends and the windows and connections go (open transactions rolled
    // back).
    TMenuPrin *principal = nullptr;
    EncerramentoPorSinal sinais([&principal] {
        if (principal)
            principal->Sair1Click();
        QCoreApplication::exit(0);
    });
    // The login window shows first; the main window comes up behind it and does its database work once the
    // login window is on the screen.
    const auto menuPrin = std::make_unique<TMenuPrin>(nullptr, TMenuPrin::Inicio::AposPintarLogin);
    principal = menuPrin.get();
    RegistraJanelas(*menuPrin);
    // Every ending is bounded from its beginning (see EncerramentoPorSinal): the login window's (Esc,
    // "&Sair", its close box, the idle re-login's, a failure that ends the program), the main window's (its
    // close), and any other end of the loop.
    TTelaSenha::Ganchos().EncerraAplicacao = [] {
        EncerramentoPorSinal::iniciaEncerramento();
        QCoreApplication::exit(0);
    };
    QObject::connect(&aplicacao, &QCoreApplication::aboutToQuit, &EncerramentoPorSinal::iniciaEncerramento);
    // The print-choice dialog, made hidden; the text reports that would show it are not part of this program.
    const std::unique_ptr<TTelaImp> telaImp(CriaTelaImp(*menuPrin));

    menuPrin->IniciaPeloLogin();

    return EncerramentoPorSinal::codigoDeSaida(aplicacao.exec());
}
