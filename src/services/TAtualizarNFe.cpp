/*
 * Updates a branch's NF-e or NFC-e schema folder and its signing program from payload files under
 * the resource folder. atualiza reads the folder and the mark from the branch's parameter row and
 * decides whether to replace the program. It then builds the list of schema files with
 * planoSchemas and reads every payload with leTodos under one shared size budget. Only after that
 * does it write the program and the schemas, each through coloca. The branch is marked only when
 * no target was skipped. FIncompleto carries that across the coloca calls and is cleared at the
 * start of each step.
 */
#include "services/TAtualizarNFe.h"

#include "framework/Configuracao.h"
#include "framework/TParametrosBO.h"
#include "framework/TextoColuna.h"
#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/os/FileVersion.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RegularFile.h"
#include "platform/rtl/SafeWrite.h"
#include "services/Log.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// A file of ours that could not be written (as opposed to a database or payload failure).
class ErroGravacao : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
};

// The most the payload files one step reads may hold together, all held until the first target is
// written (the real ones hold a few megabytes).
constexpr qint64 kMaxPacote = 64LL * 1024 * 1024;

// A separator is added only when pasta lacks a trailing '/'. An empty pasta gives "/arquivo".
QString juntaCaminho(const QString &pasta, const QString &arquivo)
{
    return pasta.endsWith(QLatin1Char('/')) ? pasta + arquivo : pasta + QLatin1Char('/') + arquivo;
}

QStringList montaArquivos()
{
    QStringList lista{QStringLiteral("cancNFe_v2.00.xsd"),
                      QStringLiteral("consCad_v2.00.xsd"),
                      QStringLiteral("consReciNFe_v2.00.xsd"),
                      QStringLiteral("consSitNFe_v2.01.xsd"),
                      QStringLiteral("consStatServ_v2.00.xsd"),
                      QStringLiteral("e110111_v1.00.xsd"),
                      QStringLiteral("envEventoCancNFe_v1.00.xsd"),
                      QStringLiteral("enviNFe_v2.00.xsd"),
                      QStringLiteral("eventoCancNFe_v1.00.xsd"),
                      QStringLiteral("inutNFe_v2.00.xsd"),
                      QStringLiteral("leiauteCancNFe_v2.00.xsd"),
                      QStringLiteral("leiauteConsSitNFe_v2.01.xsd"),
                      QStringLiteral("leiauteConsStatServ_v2.00.xsd"),
                      QStringLiteral("leiauteConsultaCadastro_v2.00.xsd"),
                      QStringLiteral("leiauteEvento_v1.00.xsd"),
                      QStringLiteral("leiauteEventoCancNFe_v1.00.xsd"),
                      QStringLiteral("leiauteInutNFe_v2.00.xsd"),
                      QStringLiteral("leiauteNFe_v2.00.xsd"),
                      QStringLiteral("nfe_v2.00.xsd"),
                      QStringLiteral("procCancNFe_v2.00.xsd"),
                      QStringLiteral("procEventoCancNFe_v1.00.xsd"),
                      QStringLiteral("procInutNFe_v2.00.xsd"),
                      QStringLiteral("procNFe_v2.00.xsd"),
                      QStringLiteral("retCancNFe_v2.00.xsd"),
                      QStringLiteral("retConsCad_v2.00.xsd"),
                      QStringLiteral("retConsReciNFe_v2.00.xsd"),
                      QStringLiteral("retConsSitNFe_v2.01.xsd"),
                      QStringLiteral("retConsStatServ_v2.00.xsd"),
                      QStringLiteral("retEnvEventoCancNFe_v1.00.xsd"),
                      QStringLiteral("retEnviNFe_v2.00.xsd"),
                      QStringLiteral("retInutNFe_v2.00.xsd"),
                      QStringLiteral("tiposBasico_v1.03.xsd"),
                      QStringLiteral("xmldsig-core-schema_v1.01.xsd"),
                      QStringLiteral("vssver.scc")};
    const char *const bases[] = {"consReciNFe",
                                 "consSitNFe",
                                 "consStatServ",
                                 "enviNFe",
                                 "inutNFe",
                                 "leiauteConsSitNFe",
                                 "leiauteConsStatServ",
                                 "leiauteInutNFe",
                                 "leiauteNFe",
                                 "nfe",
                                 "procInutNFe",
                                 "procNFe",
                                 "retConsReciNFe",
                                 "retConsSitNFe",
                                 "retConsStatServ",
                                 "retEnviNFe",
                                 "retInutNFe",
                                 "tiposBasico"};
    // Each base gets both versions, v3.10 before v4.00, after the 34 fixed names: 34 + 18 × 2 = 70
    // names in all.
    for (const char *versao : {"_v3.10.xsd", "_v4.00.xsd"})
        for (const char *base : bases)
            lista << QString::fromLatin1(base) + QString::fromLatin1(versao);
    return lista;
}

// A date parameter's condition: holds from its date on; a parameter without a date holds always.
bool apartirDe(const QDate &hoje, const QDateTime &data)
{
    // Compares calendar days only, so a replacement holds from the start of its day.
    return hoje >= data.date();
}

} // namespace

// What differs between the two invoice kinds.
struct TAtualizarNFe::Documento {
    // The step returns early when colunaMarca is missing from tabela. marcado tells whether the
    // value read from colunaMarca means the branch is already done.
    QString tabela, colunaMarca;
    QString sqlLe, sqlMarca, parametro;
    std::function<bool(const db::Field &)> marcado;
    // tipoExe selects the version column, recursoExe names the payload, and arquivoExe is the
    // program's file name in the signers' folder.
    QString tipoExe, recursoExe, arquivoExe;
    // Selects the NFC-e date parameter for the 2020 replacement.
    bool nfce;
};

// FHoje is called once per plan, so every date test in one plan uses the same day.
TAtualizarNFe::TAtualizarNFe(db::Connection *Conexao, const QString &CodEmpresa)
    : FConexao(Conexao), FCodEmpresa(CodEmpresa),
      FPastaRecursos(Configuracao::instancia().pastaRecursosNFe()),
      FPastaAssinadores(Configuracao::instancia().pastaAssinadoresNFe()), FHoje(&QDate::currentDate)
{
}

const QStringList &TAtualizarNFe::Arquivos()
{
    // Built once, on the first call.
    static const QStringList lista = montaArquivos();
    return lista;
}

// Examples: "leiauteNFe_v4.00.xsd" gives "leiauteNFev400", and "xmldsig-core-schema_v1.01.xsd"
// gives "xmldsigcoreschemav101". "vssver.scc" is handled apart because the general rule would give
// "vssverscc".
QString TAtualizarNFe::RecursoDe(const QString &Arquivo)
{
    if (Arquivo == QLatin1String("vssver.scc"))
        return QStringLiteral("vssver");
    QString nome = Arquivo;
    if (nome.endsWith(QLatin1String(".xsd")))
        nome.chop(4);
    nome.remove(QLatin1Char('_')).remove(QLatin1Char('.')).remove(QLatin1Char('-'));
    return nome;
}

void TAtualizarNFe::AtualizaNFe(bool RespeitaMarca)
{
    // NF-e marks its row with the text "S", while NF-C-e (below) uses the integer 1.
    static const Documento nfe{
        QStringLiteral("ParaNFE"),
        QStringLiteral("AtualizouXSD"),
        QStringLiteral("Select DiretorioXSD,AtualizouXSD From ParaNFe  Where CodEmpresa = :PCodEmpresa "),
        QStringLiteral("UPDATE ParaNFE Set AtualizouXSD = \"S\"   Where CodEmpresa = :PCodEmpresa       "),
        QStringLiteral("PCodEmpresa"),
        [](const db::Field &marca) { return marca.asString() == QLatin1String("S"); },
        QStringLiteral("NFe"),
        QStringLiteral("NFEEXE"),
        QStringLiteral("QEL_Assinatura_NF-e.exe"),
        false};
    atualiza(nfe, RespeitaMarca);
}

void TAtualizarNFe::AtualizaNFCe(bool RespeitaMarca)
{
    static const Documento nfce{
        QStringLiteral("PARANFCE"),
        QStringLiteral("ATUALIZOUXSD"),
        QStringLiteral(" SELECT DIRETORIOXSD,                    ATUALIZOUXSD                FROM PARANFCE   "
                       "                WHERE CODEMPRESA = :CODEMPRESA "),
        QStringLiteral(" UPDATE PARANFCE SET ATUALIZOUXSD = 1   WHERE CODEMPRESA = :CODEMPRESA      "),
        QStringLiteral("CODEMPRESA"),
        [](const db::Field &marca) { return marca.asInteger() == 1; },
        QStringLiteral("NFCe"),
        QStringLiteral("NFCEEXE"),
        QStringLiteral("QEL_Assinatura_NFC-e.exe"),
        true};
    atualiza(nfce, RespeitaMarca);
}

void TAtualizarNFe::atualiza(const Documento &tipo, bool RespeitaMarca)
{
    try {
        // A database without the mark column skips the step silently.
        if (!ExisteCampo(FConexao, tipo.tabela, tipo.colunaMarca))
            return;
        db::SqlQuery q(FConexao);
        q.setSql(tipo.sqlLe);
        q.paramByName(tipo.parametro).setAsString(FCodEmpresa);
        q.open();
        if (q.isEmpty())
            return; // the folder reads blank
        // With RespeitaMarca false, the step runs even for a branch that is already marked.
        if (RespeitaMarca && tipo.marcado(q.fieldByName(tipo.colunaMarca)))
            return;
        // Blanks that pad the column are no part of the folder's name.
        const QString diretorio = semBrancosFinais(q.fieldByName(QStringLiteral("DiretorioXSD")).asString());
        // The query is closed before any file is written.
        q.close();
        // A folder that is blank or does not exist as a directory ends the step with no error and
        // no mark.
        if (diretorio.trimmed().isEmpty() || !QFileInfo(diretorio).isDir())
            return;
        // Cleared so that only targets skipped in this step can keep the branch unmarked.
        FIncompleto = false;
        const QString exe = juntaCaminho(FPastaAssinadores, tipo.arquivoExe);
        // Forca is true, so the program is always replaced. VersaoExeBanco is still queried and
        // can throw before anything is read or written.
        const bool substitui = substituiExecutavel(tipo.tipoExe, true, exe);
        // Every payload file is read before any target is written: one that cannot be read stops the
        // step with nothing replaced.
        const QByteArray programa =
            substitui ? leRecurso(tipo.recursoExe, QStringLiteral("EXEFILE"), kMaxPacote) : QByteArray();
        QList<Gravacao> plano = planoSchemas(diretorio, tipo.nfce);
        // The program's size comes off the shared budget. A 10 MB program leaves 54 MB for all the
        // schemas.
        leTodos(plano, kMaxPacote - programa.size());
        // The program is written before the schemas. A write failure in gravaTodos leaves the new
        // program and any schemas already written in place.
        if (substitui)
            gravaExecutavel(exe, programa);
        gravaTodos(plano);
        // A file left out (a folder stands at its name) is tried again at the next login.
        if (FIncompleto) {
            qCWarning(lcServices) << "arquivos de" << tipo.tabela << "da filial" << FCodEmpresa
                                  << "incompletos: a filial não foi marcada";
            return;
        }
        db::SqlQuery marca(FConexao);
        marca.setSql(tipo.sqlMarca);
        marca.paramByName(tipo.parametro).setAsString(FCodEmpresa);
        marca.execSql();
    } catch (const std::exception &e) {
        // Every std::exception, ErroGravacao included, leaves as a plain rtl::Exception carrying
        // the same message.
        throw rtl::Exception(rtl::Exception::messageOf(e));
    }
}

bool TAtualizarNFe::SalvaRecurso(const QString &Arquivo, const QString &Recurso, bool Sobrescreve,
                                 const QString &Tipo)
{
    // The payload is read only when a write happens. With Sobrescreve false and a regular file
    // already there, it returns true without reading anything.
    return coloca(Arquivo, Sobrescreve, [&] { return leRecurso(Recurso, Tipo, kMaxPacote); });
}

QByteArray TAtualizarNFe::leRecurso(const QString &Recurso, const QString &Tipo, qint64 Maximo) const
{
    // The path is FPastaRecursos/Tipo/Recurso, e.g. the "TEXT" subfolder for schemas and "EXEFILE"
    // for programs.
    const QString origem = juntaCaminho(juntaCaminho(FPastaRecursos, Tipo), Recurso);
    QByteArray dados;
    if (const rtl::FileRead lido = rtl::readRegularFile(origem, Maximo, &dados); lido != rtl::FileRead::Ok) {
        if (lido == rtl::FileRead::TooLarge)
            qCWarning(lcServices) << "recurso" << origem << "passa dos" << kMaxPacote / (1024 * 1024)
                                  << "MB que os arquivos de uma etapa podem ter juntos";
        else if (lido != rtl::FileRead::Missing)
            qCWarning(lcServices) << "recurso" << origem << rtl::describe(lido);
        // Every failed read, whether missing or too large, gives this same message. The reason
        // goes only to the log.
        throw rtl::Exception(QStringLiteral("Recurso não encontrado: %1").arg(origem));
    }
    return dados;
}

bool TAtualizarNFe::coloca(const QString &Arquivo, bool Sobrescreve, const std::function<QByteArray()> &Dados)
{
    // mkpath also succeeds when the folder already exists.
    const QString pasta = QFileInfo(Arquivo).absolutePath();
    if (!QDir().mkpath(pasta))
        throw ErroGravacao(QStringLiteral("Não foi possível criar o diretório %1.").arg(pasta));
    // Only a regular file counts as a file there; anything else planted at the name is replaced, a
    // folder (which a file cannot replace) is left out.
    const rtl::EntryType havia = rtl::entryType(Arquivo);
    if (havia == rtl::EntryType::Regular && !Sobrescreve)
        return true;
    if (havia == rtl::EntryType::Folder) {
        qCWarning(lcServices) << "arquivo" << Arquivo << "não gravado: há uma pasta com esse nome";
        FIncompleto = true;
        return false;
    }
    // Dados runs only after the checks above pass, so a payload is not read for a target that is
    // kept or skipped.
    const QByteArray dados = Dados();
    if (havia == rtl::EntryType::Link || havia == rtl::EntryType::Other)
        qCWarning(lcServices) << "arquivo" << Arquivo << "não era um arquivo comum: substituído";
    escreve(Arquivo, dados);
    return true;
}

// Written whole or not at all: whatever was there (a read-only file, a link) is replaced, and a link is
// never followed.
void TAtualizarNFe::escreve(const QString &Arquivo, const QByteArray &Dados)
{
    // A relative name is made absolute against the current directory before the write.
    if (!rtl::writeFileAtomically(QFileInfo(Arquivo).absoluteFilePath(), Dados, rtl::Replace::Entry))
        throw ErroGravacao(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(Arquivo));
}

QString TAtualizarNFe::VersaoArquivo(const QString &Arquivo)
{
    return os::fileVersion(Arquivo);
}

QString TAtualizarNFe::VersaoExeBanco(const QString &Tipo)
{
    const QString erro = QStringLiteral("Efetue a atualização da base de dados.");
    // Only these two values can reach the query, because Tipo becomes part of a column name in the
    // SQL text.
    if (Tipo != QLatin1String("NFe") && Tipo != QLatin1String("NFCe"))
        throw rtl::Exception(erro);
    try {
        const QString coluna = QStringLiteral("VersaoExe") + Tipo;
        db::SqlQuery q(FConexao);
        q.setSql(QStringLiteral("Select ") + coluna + QStringLiteral(" From VersaoExeQEL"));
        q.open();
        // No row gives an empty expected version. A missing column or table fails the query and
        // ends in the update message.
        return q.isEmpty() ? QString() : q.fieldByName(coluna).asString();
    } catch (const std::exception &) {
        throw rtl::Exception(erro);
    }
}

bool TAtualizarNFe::substituiExecutavel(const QString &Tipo, bool Forca, const QString &Arquivo)
{
    const QString esperada = VersaoExeBanco(Tipo);
    // Only a regular file is a program there (and only it is read for its version).
    const bool havia = rtl::entryType(Arquivo) == rtl::EntryType::Regular;
    const QString versao = havia ? VersaoArquivo(Arquivo) : QString();
    return Forca || (esperada.isEmpty() ? !havia : versao != esperada);
}

void TAtualizarNFe::AtualizaExecutavel(const QString &Tipo, const QString &Recurso, bool Forca,
                                       const QString &Arquivo)
{
    // The payload is read only once a replacement has been decided.
    if (substituiExecutavel(Tipo, Forca, Arquivo))
        gravaExecutavel(Arquivo, leRecurso(Recurso, QStringLiteral("EXEFILE"), kMaxPacote));
}

// The new program, read whole before, takes the old one's place in one rename.
void TAtualizarNFe::gravaExecutavel(const QString &Arquivo, const QByteArray &Programa)
{
    // Only ErroGravacao is turned into this message. Other exceptions, such as a failed payload
    // read, pass through unchanged.
    const rtl::Exception falha(QStringLiteral("Falha ao copiar %1 para o diretório.").arg(Arquivo));
    bool gravado = false;
    try {
        gravado = coloca(Arquivo, true, [&] { return Programa; });
    } catch (const ErroGravacao &) {
        throw falha;
    }
    // A folder at the name is not an error here; it only sets FIncompleto. After a write, anything
    // other than a regular file at the name fails.
    if (gravado && rtl::entryType(Arquivo) != rtl::EntryType::Regular)
        throw falha;
}

void TAtualizarNFe::AtualizaSchemas(const QString &Diretorio, bool NFCe)
{
    QList<Gravacao> plano = planoSchemas(Diretorio, NFCe);
    leTodos(plano, kMaxPacote);
    gravaTodos(plano);
}

QList<TAtualizarNFe::Gravacao> TAtualizarNFe::planoSchemas(const QString &Diretorio, bool NFCe)
{
    QList<Gravacao> plano;
    // dados stays empty until leTodos fills it.
    for (const QString &arquivo : Arquivos())
        plano.append(
            {juntaCaminho(Diretorio, arquivo),
             RecursoDe(arquivo),
             arquivo == QLatin1String("vssver.scc") ? QStringLiteral("SCCFILE") : QStringLiteral("TEXT"),
             {}});

    // The dated replacements, after the fixed list over files of the same name.
    TParametrosBO *parametros = TParametrosBO::getInstancia(FConexao);
    const QDate hoje = FHoje();
    const auto substitui = [&](const char *arquivo, const char *recurso) {
        plano.append({juntaCaminho(Diretorio, QString::fromLatin1(arquivo)),
                      QString::fromLatin1(recurso),
                      QStringLiteral("TEXT"),
                      {}});
    };
    // Later entries for the same file are written after earlier ones, so the last one wins. With
    // every date reached, leiauteNFe_v4.00.xsd is written four times and ends as
    // leiauteNFev4002020006v100, and each of those payloads counts against the budget.
    const bool nt2018 =
        apartirDe(hoje, parametros->getParaDiv(QStringLiteral("DATA_NT_2018.005_1.0"))->CampoDate());
    const bool nt2018v110 =
        apartirDe(hoje, parametros->getParaDiv(QStringLiteral("NOTATECNICA_2018.005_1.10"))->CampoDate());
    if (nt2018 || nt2018v110) {
        substitui("leiauteNFe_v4.00.xsd", "leiauteNFev400v100");
        substitui("leiauteConsSitNFe_v4.00.xsd", "leiauteConsSitNFev400v110");
        if (nt2018v110)
            substitui("leiauteNFe_v4.00.xsd", "leiauteNFev400v110");
    }
    const QString nt2020 =
        NFCe ? QStringLiteral("DATA_NT_2020.006_1.0_NFCE") : QStringLiteral("DATA_NT_2020.006_1.0");
    if (apartirDe(hoje, parametros->getParaDivEmp(FCodEmpresa, nt2020)->CampoDate))
        substitui("leiauteNFe_v4.00.xsd", "leiauteNFev4002020006v100");
    return plano;
}

void TAtualizarNFe::leTodos(QList<Gravacao> &Plano, qint64 Maximo) const
{
    for (Gravacao &g : Plano) {
        // Maximo shrinks with each file, so the limit covers the sum: after a 3 MB file, 61 MB of
        // a 64 MB budget remain. A failed read throws before anything is written.
        g.dados = leRecurso(g.recurso, g.tipo, Maximo);
        Maximo -= g.dados.size();
    }
}

void TAtualizarNFe::gravaTodos(const QList<Gravacao> &Plano)
{
    for (const Gravacao &g : Plano)
        coloca(g.arquivo, true, [&] { return g.dados; });
}
