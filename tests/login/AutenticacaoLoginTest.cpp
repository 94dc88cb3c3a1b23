/*
 * Exercises the login core on a prepared copy of the demo database, with no window. The fixture
 * applies a case's SQL, sets the system code to CRV, creates the per-form access table, clears the
 * access levels and opens a new core on the connection. Parameterised tables cover password,
 * fingerprint and branch outcomes, branch code padding, the user's branch and date rules, and menu
 * leaves with the form levels they record. Other tests cover re-login, the attempt count, the
 * movement date, session filling and the bills right. Results are also read from shared globals
 * such as UsuarioLogado, CodEmpresaLogada, TabelaAcessos and the TSessao instance.
 */
#include "BaseLogin.h"

#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "login/AutenticacaoLogin.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

#include <QDate>

namespace
{

using Situacao = ResultadoLogin::Situacao;

// The login core on a copy of the demo database, without any window.
class AutenticacaoLoginTest : public BaseBancoLogin
{
protected:
    // Runs once at the start of each test. The globals are reset here because they would otherwise
    // carry over between tests, and a new core is built and opened on the fresh connection.
    void prepara(const QString &sql = QString())
    {
        // The case's SQL runs before the core is built and opened, so the core sees the changed
        // rows or dropped columns from the start.
        preparaBanco(sql);
        CodSistema = QStringLiteral("CRV");
        CriaTabelaAcessos(&conexao());
        DireitosAcesso::LimpaNiveis();
        login = std::make_unique<AutenticacaoLogin>(&conexao());
        login->Abre();
    }

    // The user box's check, then the login core for that user, password and branch.
    ResultadoLogin autentica(const QString &usuario, const QString &senha, const QString &filial,
                             std::optional<QString> digital = std::nullopt)
    {
        // The result is dropped; Autentica works on the row this call read, which is why the
        // re-login test can read another user first.
        login->LeUsuario(usuario);
        return login->Autentica({usuario, senha, filial, std::move(digital)});
    }

    // Walks the table from its first record to eof and joins FORM=NIVEL pairs with spaces, e.g.
    // "ETIQUETA=3 PRODUTO=3"; an empty table gives "".
    static QString tabelaAcessos()
    {
        QStringList partes;
        for (TabelaAcessos->first(); !TabelaAcessos->eof(); TabelaAcessos->next())
            partes << TabelaAcessos->fieldByName(QStringLiteral("FORM")).asString() + QLatin1Char('=') +
                          TabelaAcessos->fieldByName(QStringLiteral("NIVEL")).asString();
        return partes.join(QLatin1Char(' '));
    }

    // The core holds a pointer to the base fixture's connection, so it is released before the
    // base's own teardown.
    void TearDown() override
    {
        login.reset();
        BaseBancoLogin::TearDown();
    }

    // Replaced by every call to prepara.
    std::unique_ptr<AutenticacaoLogin> login;
};

// --- the login core ------------------------------------------------------------------------------

struct CasoAutentica {
    // Also the name of the generated test, through the naming lambda of the instantiation.
    const char *nome;
    // Run before the core opens; empty for the demo data as it stands.
    const char *sql;
    const char *usuario;
    const char *senha;
    const char *filial;
    const char *digital; // the user a fingerprint identified; nullptr: typed password
    Situacao situacao;
    const char *mensagem; // the refusal's message; nullptr when accepted
    // True when the refusal is a system box, which must then carry the title "Informação! " and
    // the information icon.
    bool caixaSistema;
    // Whether the window should count this press as a failed attempt.
    bool conta;
    CampoLogin foco;
    // The boxes the window should empty, in the order the core lists them.
    QList<CampoLogin> limpa;
    // Text of the single warning expected alongside the result; nullptr means no warnings at all.
    const char *aviso = nullptr;
};

// gtest prints a failing parameter by its name only.
void PrintTo(const CasoAutentica &c, std::ostream *os)
{
    *os << c.nome;
}

// clang-format off
const CasoAutentica kCasosAutentica[] = {
    {"Aceito", "", "OPERADOR", "1234", "01", nullptr, Situacao::Aceito, nullptr, false, false, CampoLogin::Nenhum, {}},
    {"SenhaComBrancos", "", "OPERADOR", " 1234 ", "01", nullptr, Situacao::Aceito, nullptr, false, false,
     CampoLogin::Nenhum, {}},
    // Only the characters up to the blank are trimmed: a no-break space is part of the password.
    {"SenhaComEspacoInseparavel", "", "OPERADOR", "1234\xA0", "01", nullptr, Situacao::SenhaInvalida, "Senha inválida!",
     false, true, CampoLogin::Senha, {CampoLogin::Senha}},
    {"SemLinha", "", "FULANO", "1234", "01", nullptr, Situacao::UsuarioInvalido, "Usuário inválido!", false, true,
     CampoLogin::Usuario, {CampoLogin::Usuario, CampoLogin::Senha}},
    {"SenhaErrada", "", "OPERADOR", "4321", "01", nullptr, Situacao::SenhaInvalida, "Senha inválida!", false, true,
     CampoLogin::Senha, {CampoLogin::Senha}},
    {"Desativado", "UPDATE CADUSUA SET ATIVO = 'N' WHERE USUARIO = 'OPERADOR';", "OPERADOR", "1234", "01", nullptr,
     Situacao::UsuarioDesativado, "Usuário desativado!", true, true, CampoLogin::Usuario,
     {CampoLogin::Usuario, CampoLogin::Senha}},
    {"SemColunaAtivo", "ALTER TABLE CADUSUA DROP ATIVO;", "OPERADOR", "1234", "01", nullptr, Situacao::Aceito,
     nullptr, false, false, CampoLogin::Nenhum, {},
     "Atualize a base de dados!\rO campo ativo do cadastro de usuários não foi criado!"},
    {"FilialEmBranco", "", "OPERADOR", "1234", "", nullptr, Situacao::FilialEmBranco,
     "Filial não pode ficar em branco.", false, false, CampoLogin::CodEmpresa, {}},
    {"FilialInativa", "UPDATE FILIAIS SET FILIALATIVA = 'N' WHERE CODEMPRESA = '01';", "OPERADOR", "1234", "01",
     nullptr, Situacao::FilialInvalida, "Código de filial inválido.", false, false, CampoLogin::CodEmpresa,
     {CampoLogin::CodEmpresa}},
    // The fingerprint stands for the password of its own user only.
    {"DigitalSemSenha", "", "OPERADOR", "", "01", "OPERADOR", Situacao::Aceito, nullptr, false, false,
     CampoLogin::Nenhum, {}},
    {"DigitalDeOutroUsuario", "", "OPERADOR", "1234", "01", "MESTRE", Situacao::DigitalRecusada,
     "Permissão não concedida.", false, true, CampoLogin::Senha, {CampoLogin::Senha}},
    {"DigitalVazia", "", "OPERADOR", "1234", "01", "", Situacao::DigitalRecusada, "Permissão não concedida.", false,
     true, CampoLogin::Senha, {CampoLogin::Senha}},
    {"DigitalDeDesativado", "UPDATE CADUSUA SET ATIVO = 'N' WHERE USUARIO = 'OPERADOR';", "OPERADOR", "", "01",
     "OPERADOR", Situacao::UsuarioDesativado, "Usuário desativado!", true, true, CampoLogin::Usuario,
     {CampoLogin::Usuario, CampoLogin::Senha}},
};
// clang-format on

class AutenticaTest : public AutenticacaoLoginTest, public ::testing::WithParamInterface<CasoAutentica>
{
};

// Each case runs on its own database copy, so the SQL of one row never reaches another.
TEST_P(AutenticaTest, AcceptsOrSaysWhatWentWrong)
{
    const CasoAutentica &c = GetParam();
    prepara(QString::fromUtf8(c.sql));
    // A leftover row from an earlier press; the count of 0 checked below shows Autentica empties
    // the table whatever the outcome.
    TabelaAcessos->append();
    TabelaAcessos->fieldByName(QStringLiteral("FORM")).setAsString(QStringLiteral("ANTERIOR"));
    TabelaAcessos->post();

    // nullptr means a typed password, but "" still makes an empty fingerprint user, which the
    // DigitalVazia row shows is refused.
    const ResultadoLogin r =
        autentica(QString::fromLatin1(c.usuario), QString::fromLatin1(c.senha), QString::fromLatin1(c.filial),
                  c.digital ? std::optional<QString>(QString::fromLatin1(c.digital)) : std::nullopt);
    EXPECT_EQ(r.situacao, c.situacao);
    // An accepted login carries an empty message text.
    EXPECT_EQ(r.mensagem.texto, c.mensagem ? QString::fromUtf8(c.mensagem) : QString());
    EXPECT_EQ(r.mensagem.caixaSistema, c.caixaSistema);
    // Title and icon matter only for system boxes.
    if (c.caixaSistema) {
        EXPECT_EQ(r.mensagem.titulo, QStringLiteral("Informação! "));
        EXPECT_EQ(r.mensagem.icone, msg::Icone::Informacao);
    }
    EXPECT_EQ(r.contaTentativa, c.conta);
    EXPECT_EQ(r.foco, c.foco);
    EXPECT_EQ(r.limpa, c.limpa);
    // Counts the warnings exactly, so an unexpected warning fails even a case with no aviso.
    EXPECT_EQ(r.avisos.size(), c.aviso ? 1 : 0);
    if (c.aviso) {
        EXPECT_EQ(r.avisos.value(0).texto, QString::fromUtf8(c.aviso));
    }
    // The core counts nothing by itself: the window asks for the count.
    EXPECT_EQ(login->Tentativas(), 0);
    // Every press empties the per-form access table first.
    EXPECT_EQ(TabelaAcessos->recordCount(), 0);
    // On acceptance, the logged user and branch globals are set and the branch list is positioned
    // on the chosen branch.
    if (r.aceito()) {
        EXPECT_EQ(UsuarioLogado, QString::fromLatin1(c.usuario));
        EXPECT_EQ(CodEmpresaLogada, QString::fromLatin1(c.filial));
        EXPECT_EQ(login->Filiais().fieldByName(QStringLiteral("CodEmpresa")).asString(),
                  QString::fromLatin1(c.filial));
    } else if (c.situacao != Situacao::FilialEmBranco && c.situacao != Situacao::FilialInvalida) {
        EXPECT_EQ(UsuarioLogado, QString());
    }
}

// The lambda turns each nome into the test's suffix, e.g.
// AutenticaTest.AcceptsOrSaysWhatWentWrong/Aceito.
INSTANTIATE_TEST_SUITE_P(Casos, AutenticaTest, ::testing::ValuesIn(kCasosAutentica),
                         [](const auto &caso) { return std::string(caso.param.nome); });

TEST_F(AutenticacaoLoginTest, AtReloginOnlyTheLockedUserGetsInByFingerprint)
{
    prepara();
    ASSERT_TRUE(autentica(QStringLiteral("OPERADOR"), QStringLiteral("1234"), QStringLiteral("01")).aceito());
    // Completing the first session leaves the core outside re-login mode.
    login->ConcluiSessao();
    EXPECT_FALSE(login->ModoRelogin());

    // Entering re-login locks onto the user who is logged in.
    login->IniciaRelogin();
    EXPECT_TRUE(login->ModoRelogin());
    EXPECT_EQ(login->UsuarioBloqueado(), QStringLiteral("OPERADOR"));

    // Even with another user's row read, the fingerprint of that user does not open the session.
    const ResultadoLogin outro =
        autentica(QStringLiteral("MESTRE"), QString(), QStringLiteral("01"), QStringLiteral("MESTRE"));
    // A valid fingerprint of another user is refused, counts as an attempt and leaves the core in
    // re-login mode.
    EXPECT_EQ(outro.situacao, Situacao::DigitalRecusada);
    EXPECT_TRUE(outro.contaTentativa);
    EXPECT_TRUE(login->ModoRelogin());

    const ResultadoLogin proprio =
        autentica(QStringLiteral("OPERADOR"), QString(), QStringLiteral("01"), QStringLiteral("OPERADOR"));
    EXPECT_TRUE(proprio.aceito());
    // Only after the locked user's own fingerprint and ConcluiSessao does the core leave re-login
    // with a login done.
    login->ConcluiSessao();
    EXPECT_FALSE(login->ModoRelogin());
    EXPECT_TRUE(login->LoginEfetuado());
}

// The attempt count spans the whole run. Two failures, then a successful login, then two more
// failures make 4, all answering false. The fifth answers true and Tentativas reports 5, so the
// success between them reset nothing.
TEST_F(AutenticacaoLoginTest, TheFifthFailedAttemptOfTheRunEndsItWhateverCameBetween)
{
    prepara();
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(login->ContaTentativa());
    ASSERT_TRUE(autentica(QStringLiteral("OPERADOR"), QStringLiteral("1234"), QStringLiteral("01")).aceito());
    login->ConcluiSessao();
    // ContaLogin counts sessions separately and does not touch the attempt count.
    login->ContaLogin();
    EXPECT_EQ(login->QtdeLogins(), 1);
    EXPECT_FALSE(login->ContaTentativa());
    EXPECT_FALSE(login->ContaTentativa());
    EXPECT_TRUE(login->ContaTentativa());
    EXPECT_EQ(login->Tentativas(), 5);
}

// --- field checks ----------------------------------------------------------------------------------

struct CasoData {
    const char *nome;
    const char *texto;
    Situacao situacao;
    const char *resultado; // the box's text when accepted; "ano": "02/03/" and this year
    bool limpa;
};

// VerificaDataMov is static, so no user or branch is needed for it.
TEST_F(AutenticacaoLoginTest, CompletesAndChecksTheMovementDate)
{
    prepara();
    // A missing year is filled with the current one. An impossible day is refused and the box
    // emptied. A box with only its mask is refused but keeps its text.
    const CasoData casos[] = {
        {"Completa", "01/02/2024", Situacao::Aceito, "01/02/2024", false},
        {"SemAno", "02/03/    ", Situacao::Aceito, "ano", false},
        {"Inexistente", "31/02/2024", Situacao::DataInvalida, nullptr, true},
        {"EmBranco", "  /  /    ", Situacao::DataEmBranco, nullptr, false},
    };
    for (const CasoData &c : casos) {
        SCOPED_TRACE(c.nome);
        const ResultadoLogin r = AutenticacaoLogin::VerificaDataMov(QString::fromLatin1(c.texto));
        EXPECT_EQ(r.situacao, c.situacao);
        // Accepted cases compare the completed text; refused ones only their focus, clearing and
        // count.
        if (c.resultado) {
            const QString esperado =
                QString::fromLatin1(c.resultado) == QLatin1String("ano")
                    ? QStringLiteral("02/03/") + QString::number(QDate::currentDate().year())
                    : QString::fromLatin1(c.resultado);
            EXPECT_EQ(r.texto, esperado);
        } else {
            EXPECT_EQ(r.foco, CampoLogin::DataMov);
            EXPECT_EQ(r.limpa.contains(CampoLogin::DataMov), c.limpa);
            EXPECT_FALSE(r.contaTentativa);
        }
    }
    // Refusals are returned, never shown: the base fixture's mensagens list stays empty.
    EXPECT_EQ(mensagens.count(), 0);
}

struct CasoFilial {
    const char *nome;
    const char *sql;
    const char *codigo;
    // True when the branch list, not the code box, has the focus; an empty code is then accepted.
    bool listaComFoco;
    Situacao situacao;
    const char *texto; // nullptr: the box keeps its text
};

void PrintTo(const CasoFilial &c, std::ostream *os)
{
    *os << c.nome;
}

// Codes are padded to two digits even when refused ("7" becomes "07"). An empty code is refused
// only while a branch is active and the list has no focus.
const CasoFilial kCasosFilial[] = {
    {"UmDigito", "", "1", false, Situacao::Aceito, "01"},
    {"Inexistente", "", "7", false, Situacao::FilialInvalida, "07"},
    {"Vazia", "", "", false, Situacao::FilialEmBranco, nullptr},
    {"VaziaComAListaNoFoco", "", "", true, Situacao::Aceito, nullptr},
    {"SemFilialAtiva", "UPDATE FILIAIS SET FILIALATIVA = 'N';", "", false, Situacao::Aceito, nullptr},
};

class FilialTest : public AutenticacaoLoginTest, public ::testing::WithParamInterface<CasoFilial>
{
};

TEST_P(FilialTest, PadsAndLooksUpTheBranchCode)
{
    const CasoFilial &c = GetParam();
    prepara(QString::fromLatin1(c.sql));
    // Checks the code as typed, before any login.
    const ResultadoLogin r = login->VerificaFilial(QString::fromLatin1(c.codigo), c.listaComFoco);
    EXPECT_EQ(r.situacao, c.situacao);
    EXPECT_EQ(r.texto, c.texto ? QString::fromLatin1(c.texto) : QString());
    // Every refusal focuses and empties only the branch box and does not count as an attempt.
    if (!r.aceito()) {
        EXPECT_EQ(r.foco, CampoLogin::CodEmpresa);
        EXPECT_EQ(r.limpa, QList<CampoLogin>{CampoLogin::CodEmpresa});
        EXPECT_FALSE(r.contaTentativa);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, FilialTest, ::testing::ValuesIn(kCasosFilial),
                         [](const auto &caso) { return std::string(caso.param.nome); });

struct CasoUsuario {
    const char *nome;
    const char *sql;
    const char *usuario;
    // Expected true in every row of the table.
    bool regraFilial;
    // The branch the user is tied to, compared trimmed; "" means no tie.
    const char *filial;
    // Whether the user may change the movement date; dataDoServidor is its opposite in every row.
    bool podeMudarData;
    bool dataDoServidor;
    // The local branch the core reports, "" when local access is off.
    const char *filialLocal;
    // What the core reports from ABRIRCOMBOFILIAIS; nullopt when the column is dropped.
    std::optional<bool> abreLista;
};

void PrintTo(const CasoUsuario &c, std::ostream *os)
{
    *os << c.nome;
}

// FILIALLOCAL alone does nothing: only with ACESSOFILIALLOCAL = 1 does the core report '01'.
const CasoUsuario kCasosUsuario[] = {
    {"Mestre", "", "MESTRE", true, "", true, false, "", true},
    {"Operador", "", "OPERADOR", true, "", false, true, "", true},
    {"ComDireitoAData", "UPDATE CADUSUA SET PODEMEXERDATA = 'S' WHERE USUARIO = 'OPERADOR';", "OPERADOR",
     true, "", true, false, "", true},
    {"PresoAFilial", "UPDATE CADUSUA SET CODEMPRESA = '00' WHERE USUARIO = 'OPERADOR';", "OPERADOR", true,
     "00", false, true, "", true},
    {"FilialLocal", "UPDATE PARACAD SET ACESSOFILIALLOCAL = 1, FILIALLOCAL = '01', ABRIRCOMBOFILIAIS = 'N';",
     "OPERADOR", true, "", false, true, "01", false},
    {"FilialLocalDesligada", "UPDATE PARACAD SET ACESSOFILIALLOCAL = 0, FILIALLOCAL = '01';", "OPERADOR",
     true, "", false, true, "", true},
    {"SemColunaDaLista", "ALTER TABLE PARACAD DROP ABRIRCOMBOFILIAIS;", "OPERADOR", true, "", false, true, "",
     std::nullopt},
};

class UsuarioTest : public AutenticacaoLoginTest, public ::testing::WithParamInterface<CasoUsuario>
{
};

TEST_P(UsuarioTest, ReadsTheUserAndTheRulesOfBranchAndDate)
{
    const CasoUsuario &c = GetParam();
    prepara(QString::fromLatin1(c.sql));
    // The row must be accepted before its rules are read.
    const UsuarioLido u = login->LeUsuario(QString::fromLatin1(c.usuario));
    ASSERT_TRUE(u.resultado.aceito());
    EXPECT_EQ(u.regraFilial, c.regraFilial);
    EXPECT_EQ(u.filial.trimmed(), QString::fromLatin1(c.filial));
    EXPECT_EQ(u.podeMudarData, c.podeMudarData);
    // Present only for users who may not change the date, and then equal to the base fixture's
    // server date.
    const std::optional<QString> data = login->DataImposta(QString::fromLatin1(c.usuario));
    EXPECT_EQ(data.has_value(), c.dataDoServidor);
    if (data) {
        EXPECT_EQ(*data, dataServidor());
    }
    EXPECT_EQ(login->FilialLocal(), QString::fromLatin1(c.filialLocal));
    EXPECT_EQ(login->AbreListaFiliais(), c.abreLista);
}

INSTANTIATE_TEST_SUITE_P(Casos, UsuarioTest, ::testing::ValuesIn(kCasosUsuario),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// Both refusals come from reading the user alone, before any password.
TEST_F(AutenticacaoLoginTest, AnEmptyOrUnknownUserIsRefusedWithoutCounting)
{
    prepara();
    const UsuarioLido vazio = login->LeUsuario(QStringLiteral("  "));
    // A user of blanks counts as empty, not as an unknown user.
    EXPECT_EQ(vazio.resultado.situacao, Situacao::UsuarioEmBranco);
    EXPECT_EQ(vazio.resultado.mensagem.texto, QStringLiteral("O usuário não pode ficar em branco!"));
    const UsuarioLido desconhecido = login->LeUsuario(QStringLiteral("FULANO"));
    EXPECT_EQ(desconhecido.resultado.situacao, Situacao::UsuarioInvalido);
    // This message ends in a period, while Autentica's refusal of an unknown user ends in "!".
    EXPECT_EQ(desconhecido.resultado.mensagem.texto, QStringLiteral("Usuário inválido."));
    // Neither refusal counts as an attempt, and both send the focus back to the user box.
    for (const UsuarioLido *u : {&vazio, &desconhecido}) {
        EXPECT_FALSE(u->resultado.contaTentativa);
        EXPECT_EQ(u->resultado.foco, CampoLogin::Usuario);
    }
}

// --- access rights ---------------------------------------------------------------------------------

struct CasoFolha {
    const char *nome;
    const char *sql;
    const char *usuario;
    // The third string lists the item's forms, separated by semicolons, e.g. "Produto;Etiqueta".
    ItemMenu item;
    // Whether the menu item is enabled for the user.
    bool liberado;
    const char *erro;   // the message of a fault of the menu's design
    const char *niveis; // TabelaAcessos afterwards; the session's levels are the same
};

void PrintTo(const CasoFolha &c, std::ostream *os)
{
    *os << c.nome;
}

// clang-format off
const CasoFolha kCasosFolha[] = {
    {"Nivel0", "", "OPERADOR", {"compProd", "Comp. Produto", "Produto"}, false, nullptr, ""},
    {"Nivel2", "", "OPERADOR", {"Etiqueta", "Imprimir Etiqueta", "Etiqueta"}, true, nullptr, "ETIQUETA=2"},
    {"SemLinha", "", "OPERADOR", {"Novo", "Novo", "Novo"}, false, nullptr, ""},
    {"SairPeloNivel", "", "OPERADOR", {"Sair1", "Sai&r", "Exit"}, true, nullptr, "EXIT=1"},
    {"AcessoAoModulo", "", "GERENTE", {"compProd", "Comp. Produto", "Produto"}, true, nullptr, "PRODUTO=3"},
    {"CodigoDeAcessoTotal", "UPDATE CADUSUA SET ALFA = '38976' WHERE USUARIO = 'OPERADOR';", "OPERADOR",
     {"compProd", "Comp. Produto", "Produto"}, true, nullptr, "PRODUTO=3"},
    {"DoisForms", "", "MESTRE", {"compProd", "Comp. Produto", "Produto;Etiqueta"}, true, nullptr,
     "PRODUTO=3 ETIQUETA=3"},
    {"HintSair", "", "MESTRE", {"Sair1", "Sai&r", "Sair"}, true, nullptr, ""},
    {"Separador", "", "MESTRE", {"N1", "-", ""}, false, nullptr, ""},
    {"SeparadorComHint", "", "MESTRE", {"", "-", "-"}, false, nullptr, ""},
    {"NomeLongo", "", "MESTRE", {"ItemLongo9", "Novo Item", "Novo"}, false,
     "O item de menu ITEMLONGO9: Novo Item possui mais de 8 caracteres.\rAltere esse item para iniciar o sistema.",
     ""},
    {"SemHint", "", "MESTRE", {"NovoItem", "Novo Item", ""}, false,
     "O item de menu NOVOITEM: Novo Item Está sem o hint definido.\r Preencha o campo hint com o nome do form.", ""},
};
// clang-format on

class FolhaTest : public AutenticacaoLoginTest, public ::testing::WithParamInterface<CasoFolha>
{
};

// In the table, level 0 or no row refuses and records nothing. GERENTE's module access or the ALFA
// code gives level 3. Separators are refused without an error. A name over 8 characters or an
// empty third string is a design fault. "Sair" is released but not recorded, while "Exit" is
// recorded with level 1.
TEST_P(FolhaTest, DecidesALeafAndRecordsTheLevelsOfItsForms)
{
    const CasoFolha &c = GetParam();
    prepara(QString::fromLatin1(c.sql));
    // The user's row must be read before DireitosDoUsuario is asked for that user.
    ASSERT_TRUE(login->LeUsuario(QString::fromLatin1(c.usuario)).resultado.aceito());
    DireitosAcesso &direitos = login->DireitosDoUsuario(QString::fromLatin1(c.usuario));
    const DecisaoItem d = direitos.AvaliaFolha(c.item);
    EXPECT_EQ(d.liberado, c.liberado);
    // Only design faults carry an error text; refusals by level carry none.
    EXPECT_EQ(d.erro.texto, c.erro ? QString::fromUtf8(c.erro) : QString());
    if (c.erro) {
        // Design faults use the title "Informação" without the "! " of login refusals, and the
        // error icon.
        EXPECT_TRUE(d.erro.caixaSistema);
        EXPECT_EQ(d.erro.titulo, QStringLiteral("Informação"));
        EXPECT_EQ(d.erro.icone, msg::Icone::Erro);
    }
    // Both the access table and the session list must match niveis, in the same order.
    EXPECT_EQ(tabelaAcessos(), QString::fromLatin1(c.niveis));
    QStringList sessao;
    // A session without a level list counts as no levels.
    if (const TColNivelAcesso *niveis = TSessao::getInstancia()->getNiveisAcesso())
        for (int i = 0; i < niveis->Count(); ++i)
            sessao << niveis->Item(i).NomeForm + QLatin1Char('=') + QString::number(niveis->Item(i).Nivel);
    EXPECT_EQ(sessao.join(QLatin1Char(' ')), QString::fromLatin1(c.niveis));
}

INSTANTIATE_TEST_SUITE_P(Casos, FolhaTest, ::testing::ValuesIn(kCasosFolha),
                         [](const auto &caso) { return std::string(caso.param.nome); });

// Etiqueta is recorded first. "Produto;Etiqueta" then adds only PRODUTO, because the repeated
// Etiqueta comes after the semicolon. "Etiqueta;Produto" adds ETIQUETA again, because it comes
// first, and skips the PRODUTO already there.
TEST_F(AutenticacaoLoginTest, AFormAlreadyRecordedIsRecordedAgainOnlyBeforeASemicolon)
{
    prepara();
    login->LeUsuario(QStringLiteral("MESTRE"));
    DireitosAcesso &direitos = login->DireitosDoUsuario(QStringLiteral("MESTRE"));
    direitos.AvaliaFolha(
        {QStringLiteral("Etiqueta"), QStringLiteral("Etiqueta"), QStringLiteral("Etiqueta")});
    direitos.AvaliaFolha({QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("Produto;Etiqueta")});
    EXPECT_EQ(tabelaAcessos(), QStringLiteral("ETIQUETA=3 PRODUTO=3"));
    direitos.AvaliaFolha({QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("Etiqueta;Produto")});
    EXPECT_EQ(tabelaAcessos(), QStringLiteral("ETIQUETA=3 PRODUTO=3 ETIQUETA=3"));
}

// --- session ---------------------------------------------------------------------------------------

TEST_F(AutenticacaoLoginTest, FillsTheSessionFromTheLogin)
{
    // ORDENAMENU 'S' for OPERADOR is what makes OrdenaMenu answer true below.
    prepara(QStringLiteral("UPDATE CADUSUA SET ORDENAMENU = 'S' WHERE USUARIO = 'OPERADOR';"));
    ASSERT_TRUE(autentica(QStringLiteral("OPERADOR"), QStringLiteral("1234"), QStringLiteral("01")).aceito());
    // A branch with a complete record gives an empty notice.
    EXPECT_TRUE(login->AplicaFilialLogada().vazia());
    // Applying the branch also sets the company's state global.
    EXPECT_EQ(EstadoEmpresa, QStringLiteral("SC"));
    AutenticacaoLogin::DefineCodCliente(QStringLiteral("12345678"));
    EXPECT_EQ(login->TempoOcioso(QStringLiteral("OPERADOR")), 5);
    EXPECT_EQ(login->OrdenaMenu(), std::optional<bool>(true));
    // A date box holding only its mask; the session then takes today's date.
    AutenticacaoLogin::DefineDataMovimento(QStringLiteral("  /  /    "));
    // The session is filled from the login first, and the modules are switched on after it.
    login->PreencheSessao();
    login->LigaModulos();

    TSessao *sessao = TSessao::getInstancia();
    EXPECT_EQ(sessao->getUsuarioLogado()->Usuario, QStringLiteral("OPERADOR"));
    EXPECT_EQ(sessao->getFilialLogada()->Codempresa, QStringLiteral("01"));
    EXPECT_EQ(sessao->getEmpresa(), QStringLiteral("DORANTA ALIMENTOS LTDA"));
    EXPECT_EQ(sessao->getDataSessao().date(), QDate::currentDate()); // a date box without a date: today
    EXPECT_EQ(sessao->getVersao(), QStringLiteral("v.25.09ri0(RL)"));
    EXPECT_EQ(sessao->getCodCliente(), QStringLiteral("12345678"));
    // The FAT module is switched on for this login.
    EXPECT_TRUE(sessao->Links.Ligado(QStringLiteral("FAT")));

    // MESTRE has no idle time; once MESTRE has been asked about, OrdenaMenu answers false where it
    // answered true before.
    EXPECT_EQ(login->TempoOcioso(QStringLiteral("MESTRE")), 0);
    EXPECT_EQ(login->OrdenaMenu(), std::optional<bool>(false));
}

TEST_F(AutenticacaoLoginTest, AnIncompleteBranchIsNoticedAndMissingColumnsChangeNothing)
{
    // A blank CGC makes the branch incomplete, and the two dropped columns test what the core does
    // without them.
    prepara(QStringLiteral("UPDATE FILIAIS SET CGC = '' WHERE CODEMPRESA = '01';"
                           "ALTER TABLE CADUSUA DROP ORDENAMENU;"
                           "ALTER TABLE CADUSUA DROP TEMPOOCIOSO;"));
    ASSERT_TRUE(autentica(QStringLiteral("OPERADOR"), QStringLiteral("1234"), QStringLiteral("01")).aceito());
    // An incomplete branch gives an information notice but does not block the login.
    const MensagemLogin aviso = login->AplicaFilialLogada();
    EXPECT_EQ(aviso.texto, QStringLiteral("Atualize o cadastro da filial."));
    EXPECT_EQ(aviso.tipo, msg::Tipo::Informacao);
    // Without the columns, the idle time is 0 and the menu order is unknown, not false.
    EXPECT_EQ(login->TempoOcioso(QStringLiteral("OPERADOR")), 0);
    EXPECT_EQ(login->OrdenaMenu(), std::nullopt);
}

// The right to the bills: the option's level decides; without it, the module access (type 2 refuses).
TEST_F(AutenticacaoLoginTest, BillsRight)
{
    // Worked from the table: a level of "3" grants even with module type 2, "2" refuses even with
    // type 1 and "0" refuses. With no level row, only type 2 refuses, while a missing or null
    // module row grants.
    prepara();
    const struct {
        const char *nivel; // ACESSOS.NIVELACESS of "FBOLQEL"; null: no row
        int modulo;        // ACESSOMODULO.TIPOACESSO; -1: no row, -2: null
        bool direito;
    } casos[] = {
        {"3", -1, true},    {"3", 2, true},     {"2", 1, false},     {"0", -1, false},    {nullptr, -1, true},
        {nullptr, 0, true}, {nullptr, 1, true}, {nullptr, 2, false}, {nullptr, -2, true},
    };
    for (const auto &c : casos) {
        // Both tables are emptied each time, so rows from earlier cases do not remain.
        conexao().execute(QStringLiteral("DELETE FROM ACESSOS"));
        conexao().execute(QStringLiteral("DELETE FROM ACESSOMODULO"));
        if (c.nivel)
            conexao().execute(QStringLiteral("INSERT INTO ACESSOS (USUARIO, SISTEMAC, OPCAOMENU, NIVELACESS) "
                                             "VALUES ('ANA', 'CRV', 'FBOLQEL', '%1')")
                                  .arg(QLatin1String(c.nivel)));
        // -1 inserts no row and -2 inserts a NULL type.
        if (c.modulo != -1)
            conexao().execute(QStringLiteral("INSERT INTO ACESSOMODULO (USUARIO, SISTEMAC, TIPOACESSO) "
                                             "VALUES ('ANA', 'CRV', %1)")
                                  .arg(c.modulo == -2 ? QStringLiteral("NULL") : QString::number(c.modulo)));
        // Another system's rows do not count.
        conexao().execute(QStringLiteral(
            "INSERT INTO ACESSOMODULO (USUARIO, SISTEMAC, TIPOACESSO) VALUES ('ANA', 'FAT', 2)"));
        // The streamed level, or "-" for none, and the module value name the failing case.
        EXPECT_EQ(
            DireitosAcesso::FAcessoTotalBoletoQel(conexao(), QStringLiteral("ANA"), QStringLiteral("CRV")),
            c.direito)
            << (c.nivel ? c.nivel : "-") << " " << c.modulo;
    }
}

} // namespace
