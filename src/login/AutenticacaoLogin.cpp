/*
 * Drives the login window's checks without widgets: five queries on one connection hold the user
 * row, the company, the parameters, the active branches and the server date, and a rights object
 * shares the user query. Abre must run first; it opens the branch, rights and parameter datasets
 * and resets the counters. LeUsuario positions the user query, and Autentica, SenhaConfere,
 * PermiteBaixarBoletos, DataImposta and OrdenaMenu read whatever row it holds; TempoOcioso
 * re-reads that row. Autentica leaves the branch query on the logged branch, which
 * AplicaFilialLogada reads. Re-login copies the last accepted user into the locked user, and
 * ConcluiSessao clears it.
 */
#include "login/AutenticacaoLogin.h"

#include "framework/Configuracao.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Trim.h"

#include <QDate>
#include <QDateTime>

namespace
{

// The date box's text when nothing was typed; VerificaDataMov compares the raw text with it to
// tell a blank date from a bad one.
const QString kMascaraVazia = QStringLiteral("  /  /    ");
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
const QString kTituloInformacao = QStringLiteral("Informação! ");

// Builds a query bound to the connection, with its name and SQL lines set; the caller owns it and
// nothing is opened here.
std::unique_ptr<db::SqlQuery> consulta(db::Connection *conexao, const char *nome, const QStringList &sql)
{
    auto q = std::make_unique<db::SqlQuery>(conexao);
    q->setObjectName(QString::fromLatin1(nome));
    q->setSql(sql);
    return q;
}

// The trimmed names MESTRE and ADMIN may always change the date, in LeUsuario and DataImposta
// alike; the comparison is case-sensitive.
bool usuarioMestre(const QString &usuario)
{
    const QString u = rtl::trim(usuario);
    return u == QLatin1String("MESTRE") || u == QLatin1String("ADMIN");
}

// "dd/mm/yyyy" with digits only, read as a date (a short year is taken as written).
QDate leData(const QString &texto)
{
    // Example: "05/03/2024" splits into 05, 03 and 2024 and gives QDate(2024, 3, 5). "  /  /    "
    // has empty trimmed parts and yields an invalid date, as does a non-digit or a part count
    // other than three.
    const QStringList partes = texto.split(QLatin1Char('/'));
    if (partes.size() != 3)
        return {};
    int valores[3];
    for (int i = 0; i < 3; ++i) {
        const QString parte = rtl::trim(partes[i]);
        bool ok = !parte.isEmpty();
        for (QChar c : parte)
            ok = ok && c.isDigit();
        if (!ok)
            return {};
        valores[i] = parte.toInt();
    }
    // Out-of-range values such as month 13 make an invalid QDate, which callers test with isValid.
    return QDate(valores[2], valores[1], valores[0]);
}

} // namespace

// FDireitos keeps a reference to the user query, so it must be declared after FCadUsua, as it is,
// to be built after it and destroyed before it.
AutenticacaoLogin::AutenticacaoLogin(db::Connection *CnQuorian)
    : FConexao(CnQuorian),
      FCadUsua(
          consulta(CnQuorian, "CadUsua",
                   {QStringLiteral("Select * from CadUsua"), QStringLiteral("Where Usuario = :PUsuario")})),
      FEmpresa(consulta(CnQuorian, "Empresa", {QStringLiteral("Select * from Empresa")})),
      FParacad(consulta(CnQuorian, "Paracad", {QStringLiteral("Select * from ParaCad")})),
      FFiliais(
          consulta(CnQuorian, "Filiais",
                   {QStringLiteral("Select * From Filiais where FilialAtiva = 'S' order by CodEmpresa")})),
      FHoraServ(consulta(CnQuorian, "HoraServ",
                         {QStringLiteral("SELECT CAST('TODAY' AS DATE )DATASERVIDOR FROM EMPRESA")})),
      FDireitos(CnQuorian, *FCadUsua)
{
}

AutenticacaoLogin::~AutenticacaoLogin() = default;

// --- creation and branches ----------------------------------------------------------------------

QString AutenticacaoLogin::Abre()
{
    FEmpresa->open();
    EmpresaSistema = FEmpresa->fieldByName(QStringLiteral("Empresa")).asString();
    FTentativas = 0;
    FQtdeLogins = 0;
    // Kept for the run: DataImposta returns this value rather than a fresh read, so a session that
    // passes midnight keeps the opening date.
    FDataServidor = DataServidor();
    FFiliais->open();
    // Reloads the access rows for CodSistema, so CodSistema must already be set when Abre runs.
    FDireitos.ReabreAcessos();
    FParacad->open();
    FLoginEfetuado = false;
    return FDataServidor;
}

QString AutenticacaoLogin::DataServidor()
{
    // Closed and reopened so the date is fetched again on each call instead of coming from the
    // previous result.
    FHoraServ->close();
    FHoraServ->open();
    // Example: a server date of 5 March 2024 returns "05/03/2024".
    return FHoraServ->fieldByName(QStringLiteral("DATASERVIDOR")).asDateTime().date().toString(kFormatoData);
}

QList<FilialLogin> AutenticacaoLogin::ReabreFiliais()
{
    FFiliais->close();
    FFiliais->open();
    return ListaFiliais();
}

QList<FilialLogin> AutenticacaoLogin::ListaFiliais()
{
    QList<FilialLogin> lista;
    // Before Abre, or after a close, the list is empty rather than an error.
    if (!FFiliais->isActive())
        return lista;
    for (FFiliais->first(); !FFiliais->eof(); FFiliais->next())
        lista.append({FFiliais->fieldByName(QStringLiteral("CodEmpresa")).asString(),
                      FFiliais->fieldByName(QStringLiteral("NomeEmpresa")).asString()});
    // The cursor returns to the first row, so a branch located earlier (as Autentica does) is
    // lost; AplicaFilialLogada must not follow this call without a new locate.
    FFiliais->first();
    return lista;
}

FilialContexto AutenticacaoLogin::Filial(const QString &Codigo)
{
    // An empty code returns an empty context without a lookup; a successful locate leaves the
    // branch query on that row.
    if (Codigo.isEmpty() || !FFiliais->isActive() || !FFiliais->locate(QStringLiteral("CodEmpresa"), Codigo))
        return {};
    return {FFiliais->fieldByName(QStringLiteral("CodEmpresa")).asString(),
            FFiliais->fieldByName(QStringLiteral("NomeEmpresa")).asString(),
            FFiliais->fieldByName(QStringLiteral("CGC")).asString(),
            FFiliais->fieldByName(QStringLiteral("Estado")).asString()};
}

void AutenticacaoLogin::LimpaFilialLogada()
{
    // Autentica later overwrites this with the typed code, even when that code is refused.
    CodEmpresaLogada = QStringLiteral("00");
}

// --- field checks -------------------------------------------------------------------------------

ResultadoLogin AutenticacaoLogin::recusa(ResultadoLogin::Situacao situacao, const MensagemLogin &mensagem,
                                         CampoLogin foco, QList<CampoLogin> limpa, bool conta)
{
    // Every refusal is built here, so its message, focus control, boxes to empty and attempt flag
    // travel together; texto stays null unless the caller sets it.
    ResultadoLogin r;
    r.situacao = situacao;
    r.mensagem = mensagem;
    r.foco = foco;
    r.limpa = std::move(limpa);
    r.contaTentativa = conta;
    return r;
}

UsuarioLido AutenticacaoLogin::LeUsuario(const QString &Usuario)
{
    using S = ResultadoLogin::Situacao;
    UsuarioLido u;
    // A blank name is refused before any query, so the user query keeps its previous row.
    if (rtl::isBlank(Usuario)) {
        u.resultado = recusa(S::UsuarioEmBranco,
                             MensagemLogin::dialogo(QStringLiteral("O usuário não pode ficar em branco!")),
                             CampoLogin::Usuario);
        return u;
    }
    // The parameter is set between close and open; the row this yields is the one the later checks
    // read.
    FCadUsua->close();
    FCadUsua->paramByName(QStringLiteral("PUsuario")).setAsString(Usuario);
    FCadUsua->open();
    if (FCadUsua->isEmpty()) {
        u.resultado = recusa(S::UsuarioInvalido, MensagemLogin::dialogo(QStringLiteral("Usuário inválido.")),
                             CampoLogin::Usuario);
        return u;
    }
    QString podeMexerData;
    // The column's presence, not its value, turns the branch rule on; only the first character of
    // the value is tested, so "Sim" counts as "S".
    if (const db::Field *pode = FCadUsua->findField(QStringLiteral("PodeMexerData"))) {
        podeMexerData = pode->asString().left(1);
        u.regraFilial = true;
        u.filial = FCadUsua->fieldByName(QStringLiteral("CodEmpresa")).asString();
    }
    u.podeMudarData = usuarioMestre(Usuario) || podeMexerData == QLatin1String("S");
    return u;
}

std::optional<QString> AutenticacaoLogin::DataImposta(const QString &Usuario)
{
    // Reads the row LeUsuario left; fieldByName is used, so a database without the column raises
    // an error instead of imposing a date.
    const QString pode = FCadUsua->fieldByName(QStringLiteral("PodeMexerData")).asString().left(1);
    if (usuarioMestre(Usuario) || pode == QLatin1String("S"))
        return std::nullopt;
    // The date read at creation, also when the program runs past midnight.
    if (FDataServidor.isNull())
        FDataServidor = DataServidor();
    return FDataServidor;
}

void AutenticacaoLogin::DefineDataMovimento(const QString &TextoDataMov)
{
    DataMovimento = TextoDataMov;
}

ResultadoLogin AutenticacaoLogin::VerificaDataMov(const QString &Texto)
{
    using S = ResultadoLogin::Situacao;
    // The text is completed before parsing; a valid date is returned re-formatted, so the
    // completed text can replace what was typed.
    const QDate data = leData(CompletaData(Texto));
    if (data.isValid()) {
        ResultadoLogin r;
        r.texto = data.toString(kFormatoData);
        return r;
    }
    // Text that is not the untouched mask and still fails to parse is a bad date and empties the
    // box; the untouched mask is a blank date and keeps the box as it is.
    if (Texto != kMascaraVazia)
        return recusa(S::DataInvalida, MensagemLogin::dialogo(QStringLiteral("Data de movimento inválida!")),
                      CampoLogin::DataMov, {CampoLogin::DataMov});
    return recusa(S::DataEmBranco,
                  MensagemLogin::dialogo(QStringLiteral("Data de movimento não pode ficar em branco!")),
                  CampoLogin::DataMov);
}

ResultadoLogin AutenticacaoLogin::VerificaFilial(const QString &Codigo, bool ListaComFoco)
{
    using S = ResultadoLogin::Situacao;
    ResultadoLogin r;
    QString codigo = Codigo;
    // A non-blank code is padded and located. If found, the result is accepted with the padded
    // code as texto; if not, the refusal still carries the padded code and empties the box.
    if (!rtl::isBlank(codigo)) {
        codigo = ZerosEsquerda(codigo, 2);
        if (!FFiliais->locate(QStringLiteral("CodEmpresa"), codigo))
            r = recusa(S::FilialInvalida,
                       MensagemLogin::dialogo(QStringLiteral("Código de filial inválido.")),
                       CampoLogin::CodEmpresa, {CampoLogin::CodEmpresa});
        r.texto = codigo;
        if (!r.aceito())
            return r;
    }
    // A blank code passes when there are no active branches or the branch list has the focus;
    // otherwise it is refused as blank.
    if (FFiliais->isEmpty() || !codigo.isEmpty() || ListaComFoco)
        return r;
    return recusa(S::FilialEmBranco,
                  MensagemLogin::dialogo(QStringLiteral("Filial não pode ficar em branco.")),
                  CampoLogin::CodEmpresa, {CampoLogin::CodEmpresa});
}

QString AutenticacaoLogin::FilialLocal()
{
    // A database without the column gets no local branch rather than a query error.
    if (!ExisteCampo(FConexao, QStringLiteral("PARACAD"), QStringLiteral("ACESSOFILIALLOCAL")))
        return {};
    db::SqlQuery q(FConexao);
    q.setSql(QStringLiteral("SELECT PARACAD.ACESSOFILIALLOCAL, PARACAD.FILIALLOCAL FROM PARACAD "));
    q.open();
    const QString local = q.fieldByName(QStringLiteral("FILIALLOCAL")).asString().trimmed();
    // Both must hold: the flag equals 1 and the code is non-blank; the returned code is trimmed.
    if (q.fieldByName(QStringLiteral("ACESSOFILIALLOCAL")).asInteger() == 1 && !local.isEmpty())
        return local;
    return {};
}

std::optional<bool> AutenticacaoLogin::AbreListaFiliais() const
{
    // findField accepts a missing column and yields none, so the window keeps its default.
    if (const db::Field *abrir = FParacad->findField(QStringLiteral("AbrirComboFiliais")))
        return abrir->asString() == QLatin1String("S");
    return std::nullopt;
}

// --- the login core -----------------------------------------------------------------------------

ResultadoLogin AutenticacaoLogin::Autentica(const EntradaLogin &Entrada)
{
    using S = ResultadoLogin::Situacao;
    // Emptied before any check, so a refused attempt also leaves the table empty.
    DireitosAcesso::EsvaziaTabelaAcessos();

    // Relies on LeUsuario having positioned the user query; an empty result is refused, both boxes
    // are emptied and the attempt is counted.
    if (FCadUsua->isEmpty())
        return recusa(S::UsuarioInvalido, MensagemLogin::dialogo(QStringLiteral("Usuário inválido!")),
                      CampoLogin::Usuario, {CampoLogin::Usuario, CampoLogin::Senha}, true);

    if (Entrada.usuarioDigital) {
        // The reader vouches for its user only: the row read must be that user's, and in re-login
        // mode that user must be the one the session was locked for.
        const QString identificado = Entrada.usuarioDigital->trimmed();
        const QString daLinha = FCadUsua->fieldByName(QStringLiteral("Usuario")).asString().trimmed();
        // In re-login mode the fingerprint's user must also equal FUsuarioBloqueado, so a
        // different enrolled user cannot take over the locked session.
        if (identificado.isEmpty() || identificado != daLinha ||
            (FModoRelogin && identificado != FUsuarioBloqueado))
            return recusa(S::DigitalRecusada,
                          MensagemLogin::dialogo(QStringLiteral("Permissão não concedida.")),
                          CampoLogin::Senha, {CampoLogin::Senha}, true);
    } else if (!SenhaConfere(Entrada.senha)) {
        return recusa(S::SenhaInvalida, MensagemLogin::dialogo(QStringLiteral("Senha inválida!")),
                      CampoLogin::Senha, {CampoLogin::Senha}, true);
    }

    ResultadoLogin r;
    // A missing Ativo column does not block the login; it only adds a notice asking for a database
    // update, shown ahead of whatever follows.
    if (const db::Field *ativo = FCadUsua->findField(QStringLiteral("Ativo"))) {
        if (ativo->asString() == QLatin1String("N"))
            return recusa(S::UsuarioDesativado,
                          MensagemLogin::caixa(QStringLiteral("Usuário desativado!"), kTituloInformacao,
                                               msg::Icone::Informacao),
                          CampoLogin::Usuario, {CampoLogin::Usuario, CampoLogin::Senha}, true);
    } else {
        r.avisos << MensagemLogin::caixa(
            QStringLiteral(
                "Atualize a base de dados!\rO campo ativo do cadastro de usuários não foi criado!"),
            kTituloInformacao, msg::Icone::Informacao);
    }

    // UsuarioLogado is set before the branch checks, so it holds the typed user even when the
    // branch is then refused.
    r.texto = rtl::trim(Entrada.usuario);
    UsuarioLogado = r.texto;

    // Branch refusals keep the notices and the trimmed user gathered so far, and are not counted
    // as attempts.
    auto recusaFilial = [&r](S situacao, const QString &texto, msg::Tipo tipo, QList<CampoLogin> limpa) {
        ResultadoLogin f =
            recusa(situacao, MensagemLogin::dialogo(texto, tipo), CampoLogin::CodEmpresa, std::move(limpa));
        f.avisos = r.avisos;
        f.texto = r.texto;
        return f;
    };
    if (Entrada.codEmpresa.isEmpty())
        return recusaFilial(S::FilialEmBranco, QStringLiteral("Filial não pode ficar em branco."),
                            msg::Tipo::Alerta, {});
    // Set before the lookup, so a refused code remains in CodEmpresaLogada.
    CodEmpresaLogada = Entrada.codEmpresa;
    if (!FFiliais->locate(QStringLiteral("CodEmpresa"), CodEmpresaLogada))
        return recusaFilial(S::FilialInvalida, QStringLiteral("Código de filial inválido."),
                            msg::Tipo::Informacao, {CampoLogin::CodEmpresa});
    // Filiais stays on the logged branch's row.
    FUsuarioSessao = r.texto;
    return r;
}

bool AutenticacaoLogin::ContaTentativa()
{
    // Example: calls one to four return false; the fifth returns true, and so does every later
    // call, since the test is >=.
    ++FTentativas;
    return FTentativas >= MaximoTentativas;
}

// The stored password is decoded only to be compared; blanks around either side do not count.
bool AutenticacaoLogin::SenhaConfere(const QString &SenhaGravada, const QString &Senha)
{
    // The stored value is decoded, then both sides are trimmed, so a typed "abc " matches a stored
    // value that decodes to "abc".
    return rtl::trim(DecodificaCodigos(SenhaGravada, 8)) == rtl::trim(Senha);
}

bool AutenticacaoLogin::SenhaConfere(const QString &Senha) const
{
    return SenhaConfere(FCadUsua->fieldByName(QStringLiteral("Senha")).asString(), Senha);
}

AutenticacaoLogin::PermissaoBoletos AutenticacaoLogin::PermiteBaixarBoletos(const QString &Senha) const
{
    // An empty user query is answered as a bad password before any field is read.
    if (FCadUsua->isEmpty() || !SenhaConfere(Senha))
        return PermissaoBoletos::SenhaInvalida;
    const QString usuario = FCadUsua->fieldByName(QStringLiteral("Usuario")).asString();
    // A manager passes without the rights lookup; any other user needs the bills right for the
    // row's user and CodSistema.
    if (!UsuarioGerente(FConexao, usuario) &&
        !DireitosAcesso::FAcessoTotalBoletoQel(*FConexao, usuario, CodSistema))
        return PermissaoBoletos::SemDireito;
    return PermissaoBoletos::Permitida;
}

QString AutenticacaoLogin::CodigoCliente()
{
    return Configuracao::instancia().codigoCliente();
}

// --- session set-up -----------------------------------------------------------------------------

DireitosAcesso &AutenticacaoLogin::DireitosDoUsuario(const QString &Usuario)
{
    // The same rights object is returned on every call, now set to this user, so a reference kept
    // from an earlier call also sees the new user.
    FDireitos.DefineUsuario(Usuario);
    return FDireitos;
}

MensagemLogin AutenticacaoLogin::AplicaFilialLogada()
{
    // Reads the branch query's current row, which is the logged branch only if nothing moved the
    // cursor after Autentica's locate.
    EstadoEmpresa = FFiliais->fieldByName(QStringLiteral("Estado")).asString();
    // A branch missing its CGC, address or city code gets the notice; EstadoEmpresa is set either
    // way.
    if (FFiliais->fieldByName(QStringLiteral("CGC")).asString().isEmpty() ||
        FFiliais->fieldByName(QStringLiteral("Endereco")).asString().isEmpty() ||
        FFiliais->fieldByName(QStringLiteral("CodCidade")).asString().isEmpty())
        return MensagemLogin::dialogo(QStringLiteral("Atualize o cadastro da filial."),
                                      msg::Tipo::Informacao);
    return {};
}

void AutenticacaoLogin::DefineCodCliente(const QString &Codigo)
{
    CodCliente = Codigo;
}

int AutenticacaoLogin::TempoOcioso(const QString &Usuario)
{
    // Re-reads the user row for this name, replacing the row that the other methods read.
    FCadUsua->close();
    FCadUsua->paramByName(QStringLiteral("PUsuario")).setAsString(Usuario);
    FCadUsua->open();
    if (const db::Field *tempo = FCadUsua->findField(QStringLiteral("TempoOcioso")))
        return qMax(0, tempo->asInteger());
    return 0;
}

void AutenticacaoLogin::ConcluiSessao()
{
    FLoginEfetuado = true;
    // Leaving re-login mode also clears the locked user, so later fingerprint checks stop
    // comparing against it.
    FModoRelogin = false;
    FUsuarioBloqueado.clear();
}

bool AutenticacaoLogin::TemMeuMenu() const
{
    return ExisteTabela(FConexao, QStringLiteral("MEUMENU"));
}

void AutenticacaoLogin::PreencheSessao()
{
    TSessao *sessao = TSessao::getInstancia();
    sessao->setFilialLogada(CodEmpresaLogada);
    sessao->setEmpresa(EmpresaSistema);
    const QDate data = leData(DataMovimento);
    // An unparseable DataMovimento, an empty one included, falls back to today's date; the time is
    // always midnight.
    sessao->setDataSessao(QDateTime(data.isValid() ? data : QDate::currentDate(), QTime(0, 0)));
    sessao->setUsuarioLogado(UsuarioLogado);
    sessao->setSistema(CodSistema);
    sessao->setVersao(VersaoSistema);
}

void AutenticacaoLogin::LigaModulos()
{
    TSessao *sessao = TSessao::getInstancia();
    for (const ModuloSistema &m : ModulosSistema())
        sessao->Links.setLigado(QString::fromLatin1(m.codigo), *m.ativo);
    sessao->setCodCliente(CodCliente);
}

std::optional<bool> AutenticacaoLogin::OrdenaMenu() const
{
    if (const db::Field *ordena = FCadUsua->findField(QStringLiteral("ORDENAMENU")))
        return ordena->asString() == QLatin1String("S");
    return std::nullopt;
}

MensagemLogin AutenticacaoLogin::ProblemaAoIniciar(const QString &Erro)
{
    return MensagemLogin::dialogo(
        QStringLiteral("Foram identificados problemas ao iniciar o sistema.\rProblema: ") + Erro +
        QLatin1Char('\r') + QStringLiteral("Atualizar a base de dados pode solucionar o problema."));
}

// --- re-login -----------------------------------------------------------------------------------

void AutenticacaoLogin::IniciaRelogin()
{
    // Locks the session to the last accepted user. Before any accepted login the locked user is
    // null, so in this mode every fingerprint login is refused.
    FModoRelogin = true;
    FUsuarioBloqueado = FUsuarioSessao;
}
