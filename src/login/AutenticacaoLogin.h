#pragma once

#include "login/ContextoLogin.h"
#include "login/DireitosAcesso.h"
#include "login/MensagemLogin.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace db
{
class Connection;
class SqlQuery;
} // namespace db

// A control of the login window that a result speaks of.
enum class CampoLogin { Nenhum, Usuario, Senha, DataMov, CodEmpresa };

// What a check of the login answers: accepted, or what went wrong, which message tells it, which
// boxes are emptied after it and which control gets the focus.
struct ResultadoLogin {
    enum class Situacao {
        Aceito,
        UsuarioEmBranco,
        UsuarioInvalido, // no CADUSUA row
        SenhaInvalida,
        UsuarioDesativado, // CADUSUA.Ativo "N"
        DigitalRecusada,   // the identified user is not the one whose row was read, or not the locked one
        DataInvalida,
        DataEmBranco,
        FilialEmBranco,
        FilialInvalida, // no active branch of that code
    };

    Situacao situacao = Situacao::Aceito;
    QList<MensagemLogin> avisos; // shown first, whatever follows; they stop nothing
    MensagemLogin mensagem;      // the refusal's message
    bool contaTentativa = false; // a failed attempt: counted before the message (see ContaTentativa)
    QList<CampoLogin> limpa;     // boxes emptied after the message
    CampoLogin foco = CampoLogin::Nenhum;
    QString
        texto; // the box's text the check settled on (code padded, date completed, user trimmed); null: as is

    bool aceito() const { return situacao == Situacao::Aceito; }
};

// What the login core received from the window at a press of OK.
struct EntradaLogin {
    QString usuario;    // user box
    QString senha;      // password box
    QString codEmpresa; // branch code box
    // A user identified by the fingerprint reader: the password is not compared for that user.
    std::optional<QString> usuarioDigital;
};

// The user box's check: the row read and what it means for the branch and date controls.
struct UsuarioLido {
    ResultadoLogin resultado;
    bool regraFilial = false;   // CADUSUA has PodeMexerData: the user's branch rule applies
    QString filial;             // the branch the user is bound to (blank: none)
    bool podeMudarData = false; // MESTRE, ADMIN, or PodeMexerData "S"
};

// An active branch, as the branch list shows it.
struct FilialLogin {
    QString codigo;
    QString nome;
};

// The login core: the login window's datasets on the main window's connection, the user, password,
// activity, branch and date checks, the failed attempts of the run, re-login mode, the session
// globals and the session object. No widgets: the window maps its controls to these calls and turns
// the results into messages and focus moves.
class AutenticacaoLogin
{
public:
    static inline const QString MensagemSemPermissao =
        QStringLiteral("Você não tem permissão para usar o sistema!");
    static constexpr int MaximoTentativas = 5;

    explicit AutenticacaoLogin(db::Connection *CnQuorian);
    ~AutenticacaoLogin();

    db::Connection *Conexao() const { return FConexao; }

    // --- datasets ---
    db::SqlQuery &CadUsua() const { return *FCadUsua; }
    db::SqlQuery &Empresa() const { return *FEmpresa; }
    db::SqlQuery &Paracad() const { return *FParacad; }
    db::SqlQuery &Filiais() const { return *FFiliais; }
    db::SqlQuery &HoraServ() const { return *FHoraServ; }
    db::SqlQuery &Acessos() const { return FDireitos.Acessos(); }
    DireitosAcesso &Direitos() { return FDireitos; }

    // --- state of the run ---
    int Tentativas() const { return FTentativas; }
    int QtdeLogins() const { return FQtdeLogins; }
    bool LoginEfetuado() const { return FLoginEfetuado; }
    bool ModoRelogin() const { return FModoRelogin; }

    // Creation: EmpresaSistema from EMPRESA, the counts at 0, the server's date, the branches, rights and
    // parameters read. Returns the server's date ("dd/mm/yyyy"), which the login keeps for the run.
    QString Abre();
    // The server's date of this moment, "dd/mm/yyyy".
    QString DataServidor();
    // The active branches read anew, in code order.
    QList<FilialLogin> ReabreFiliais();
    QList<FilialLogin> ListaFiliais();
    // The active branch `Codigo` as values; Filiais stays on its row. Empty when there is none.
    FilialContexto Filial(const QString &Codigo);
    // No branch chosen yet: CodEmpresaLogada "00".
    static void LimpaFilialLogada();

    // --- field checks ---
    // Reads the user's CADUSUA row.
    UsuarioLido LeUsuario(const QString &Usuario);
    // The server's date read at creation (Abre; read now when it was not) for a user who may not change
    // the movement date; none for one who may. Raises the dataset's error when CADUSUA has no
    // PodeMexerData.
    std::optional<QString> DataImposta(const QString &Usuario);
    // DataMovimento := the date box's text.
    static void DefineDataMovimento(const QString &TextoDataMov);
    // The date box's text ("dd/mm/yyyy", blanks where nothing was typed), completed and checked.
    static ResultadoLogin VerificaDataMov(const QString &Texto);
    // The branch code box: padded to two digits and looked up among the active branches.
    ResultadoLogin VerificaFilial(const QString &Codigo, bool ListaComFoco);
    // The branch this computer's installation is bound to (PARACAD.ACESSOFILIALLOCAL 1 and a
    // FILIALLOCAL); empty when none.
    QString FilialLocal();
    // PARACAD.AbrirComboFiliais: "S" opens the branch list (true), any other value false; none
    // without the column.
    std::optional<bool> AbreListaFiliais() const;

    // --- the login core ---
    // User row, password (or the fingerprint's user), activity and branch; on acceptance UsuarioLogado
    // and CodEmpresaLogada are set and Filiais stays on the logged branch's row. The per-form access
    // table is emptied first.
    ResultadoLogin Autentica(const EntradaLogin &Entrada);
    // One more failed attempt; true when it is the fifth of the run (the program ends, with
    // MensagemSemPermissao instead of the attempt's own message).
    bool ContaTentativa();
    // A user's stored password (CADUSUA.SENHA as stored), decoded and trimmed, equals `Senha` trimmed:
    // the one comparison of a typed password with a stored one (login, password change, bills button,
    // administrator approval).
    static bool SenhaConfere(const QString &SenhaGravada, const QString &Senha);
    // The same for the row read.
    bool SenhaConfere(const QString &Senha) const;
    // The bills button's checks once the user and the branch were accepted: the password against the
    // row read, then a manager (UsuarioGerente) or a user with full right to the bills.
    enum class PermissaoBoletos { Permitida, SenhaInvalida, SemDireito };
    PermissaoBoletos PermiteBaixarBoletos(const QString &Senha) const;
    // The client code of the installation.
    static QString CodigoCliente();

    // --- session set-up ---
    // The rights of the user (the user box), ready to be applied.
    DireitosAcesso &DireitosDoUsuario(const QString &Usuario);
    // EstadoEmpresa from the logged branch; the notice when its registration is incomplete (empty
    // otherwise).
    MensagemLogin AplicaFilialLogada();
    static void DefineCodCliente(const QString &Codigo);
    // The user's idle minutes (CADUSUA.TempoOcioso, the row read anew); 0 when none or no column.
    int TempoOcioso(const QString &Usuario);
    // The session set-up completed: logged in, re-login mode over.
    void ConcluiSessao();
    // The personal menu exists in this database (table MEUMENU).
    bool TemMeuMenu() const;
    // The session object from the globals: branch, company, date, user, system, version.
    void PreencheSessao();
    // The session's module links from the installation's module switches, and the client code.
    void LigaModulos();
    // CADUSUA.ORDENAMENU of the row read: "S" sorts (true), any other value restores (false); none
    // without the column.
    std::optional<bool> OrdenaMenu() const;
    void ContaLogin() { ++FQtdeLogins; }
    // The message for an error of the session set-up.
    static MensagemLogin ProblemaAoIniciar(const QString &Erro);

    // --- re-login ---
    // The idle time passed: only the user of the session (the locked user) may log in again.
    void IniciaRelogin();
    const QString &UsuarioBloqueado() const { return FUsuarioBloqueado; }

private:
    static ResultadoLogin recusa(ResultadoLogin::Situacao situacao, const MensagemLogin &mensagem,
                                 CampoLogin foco, QList<CampoLogin> limpa = {}, bool conta = false);

    db::Connection *FConexao;
    std::unique_ptr<db::SqlQuery> FCadUsua, FEmpresa, FParacad, FFiliais, FHoraServ;
    DireitosAcesso FDireitos;

    int FTentativas = 0;
    int FQtdeLogins = 0;
    bool FLoginEfetuado = false;
    bool FModoRelogin = false;
    QString FDataServidor;     // the server's date at creation, "dd/mm/yyyy"
    QString FUsuarioSessao;    // the user of the last accepted login
    QString FUsuarioBloqueado; // in re-login mode
};
