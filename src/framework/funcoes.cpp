// Session globals, shared transaction and access table of unit funcoes.
#include "framework/funcoes.h"

#include "framework/Configuracao.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/StoredProc.h"
#include "platform/db/Table.h"
#include "platform/rtl/Format.h"

#include <QCoreApplication>
#include <algorithm>

QString EmpresaSistema;
QString CodSistema;
QString UsuarioLogado;
QString DataMovimento;
QString CodEmpresaLogada;
QString EstadoEmpresa;
int AnoBase = 0;
QString VersaoSistema;
QString CodCliente;
ShortString<15> TabelaPesquisa;
QString DescricaoPesquisa;
QString OpcaoImpressao;
QString PaginasImpressao;
QString ArquivoImpressao;
bool ImprimeTodasPaginas = false;
bool ImprimeArquivoSalvo = false;
std::array<QString, 11> VetorImpressao;
TPesquisa *ObjPesquisa = nullptr;
db::DataSet *TabelaAcessos = nullptr;
// The three transaction functions overwrite the id and isolation here before each start, commit or
// rollback.
db::TransactionDesc TransacaoGlobal{0, 0, db::Isolation::ReadCommitted};

// All switches start as true, so every module counts as on until CarregaModulosSistema runs.
bool UsaModuloFAT = true, UsaModuloREC = true, UsaModuloPAG = true, UsaModuloBAN = true, UsaModuloCXA = true,
     UsaModuloLIV = true, UsaModuloCTB = true, UsaModuloMAT = true, UsaModuloPST = true, UsaModuloVD2 = true,
     UsaModuloORS = true, UsaModuloECF = true, UsaModuloPED = true, UsaModuloSPD = true, UsaModuloCCT = true,
     UsaModuloCBI = true, UsaModuloNFC = true, UsaModuloSAT = true, UsaModuloMXT = true, UsaModuloRGM = true,
     UsaModuloPLM = true, UsaModuloCTE = true, UsaModuloETG = true, UsaModuloCBA = true, UsaModuloTWB = true,
     UsaModuloSPC = true, UsaModuloCOC = true, UsaModuloCMT = true, UsaModuloCOM = true, UsaModuloITD = true;

const std::vector<ModuloSistema> &ModulosSistema()
{
    // This is built once, on the first call. Each entry points at the global switch itself, so
    // writing through ativo changes the UsaModulo variable. A new switch needs both its variable
    // and an entry here before CarregaModulosSistema will set it.
    static const std::vector<ModuloSistema> modulos = {
        {"FAT", &UsaModuloFAT}, {"REC", &UsaModuloREC}, {"PAG", &UsaModuloPAG}, {"BAN", &UsaModuloBAN},
        {"CXA", &UsaModuloCXA}, {"LIV", &UsaModuloLIV}, {"CTB", &UsaModuloCTB}, {"MAT", &UsaModuloMAT},
        {"PST", &UsaModuloPST}, {"VD2", &UsaModuloVD2}, {"ORS", &UsaModuloORS}, {"ECF", &UsaModuloECF},
        {"PED", &UsaModuloPED}, {"SPD", &UsaModuloSPD}, {"CCT", &UsaModuloCCT}, {"CBI", &UsaModuloCBI},
        {"NFC", &UsaModuloNFC}, {"SAT", &UsaModuloSAT}, {"MXT", &UsaModuloMXT}, {"RGM", &UsaModuloRGM},
        {"PLM", &UsaModuloPLM}, {"CTE", &UsaModuloCTE}, {"ETG", &UsaModuloETG}, {"CBA", &UsaModuloCBA},
        {"TWB", &UsaModuloTWB}, {"SPC", &UsaModuloSPC}, {"COC", &UsaModuloCOC}, {"CMT", &UsaModuloCMT},
        {"COM", &UsaModuloCOM}, {"ITD", &UsaModuloITD},
    };
    return modulos;
}

void CarregaModulosSistema()
{
    const Configuracao &cfg = Configuracao::instancia();
    for (const ModuloSistema &m : ModulosSistema())
        *m.ativo = cfg.moduloAtivo(QString::fromLatin1(m.codigo));
}

void IniciaFuncoes()
{
    VersaoSistema.clear();
    // The object is made only once. A repeated IniciaFuncoes keeps it but still clears
    // VersaoSistema and rereads the switches.
    if (!ObjPesquisa)
        ObjPesquisa = new TPesquisa;
    CarregaModulosSistema();
}

void TPesquisa::CampoFloatGetText(db::Field &Sender, QString &Text, bool /*DisplayText*/)
{
    // The DisplayText flag is ignored, so editing and display show the same formatted text.
    Text = rtl::formatFloat(Sender.editMask(), Sender.asFloat());
}

// --- shared transaction ------------------------------------------------------------------------

void IniciaTransacaoGlobal(db::ConnectionBase *Conexao, int Id)
{
    // Ids are compared as unsigned. A negative Id is excluded first because quint32(-1) would
    // equal an id stored from an earlier call with -1, and then no transaction would be started.
    if (Conexao->inTransaction() && Id >= 0 && quint32(Id) == TransacaoGlobal.transactionId)
        return;
    // The id and isolation are stored before the start, so TransacaoGlobal describes the
    // transaction being begun.
    TransacaoGlobal.transactionId = quint32(Id);
    TransacaoGlobal.isolation = db::Isolation::ReadCommitted;
    Conexao->startTransaction(TransacaoGlobal);
}

void ConfirmaTransacaoGlobal(db::ConnectionBase *Conexao, int Id)
{
    if (!Conexao->inTransaction())
        return;
    // The id is recorded although commit takes no descriptor. It only changes what the next
    // IniciaTransacaoGlobal compares against.
    TransacaoGlobal.transactionId = quint32(Id);
    TransacaoGlobal.isolation = db::Isolation::ReadCommitted;
    Conexao->commit();
}

void CancelaTransacaoGlobal(db::ConnectionBase *Conexao, int Id)
{
    if (!Conexao->inTransaction())
        return;
    TransacaoGlobal.transactionId = quint32(Id);
    // This does the same bookkeeping as ConfirmaTransacaoGlobal. With no transaction open, both
    // return before touching TransacaoGlobal.
    TransacaoGlobal.isolation = db::Isolation::ReadCommitted;
    Conexao->rollback();
}

void ConectaDataSets(QObject *Janela, db::ConnectionBase *Conexao)
{
    // findChildren searches recursively, so datasets under nested children of the window are
    // reached too.
    const auto queries = Janela->findChildren<db::SqlQuery *>();
    for (db::SqlQuery *q : queries)
        if (!qobject_cast<db::Table *>(q)) // a native table keeps its database
            q->setConnection(Conexao);
    const auto procs = Janela->findChildren<db::StoredProc *>();
    for (db::StoredProc *p : procs)
        p->setConnection(Conexao);
}

// --- access table -----------------------------------------------------------------------------

void CriaTabelaAcessos(db::ConnectionBase * /*Conexao*/)
{
    // Recreating the table drops the previous one with all its rows.
    delete TabelaAcessos;
    TabelaAcessos = new db::DataSet(QCoreApplication::instance());
    TabelaAcessos->setObjectName(QStringLiteral("TabelaAcessos"));
    // The table is owned by the application object. Its destroyed handler clears the global only
    // while the global still points to this same table, so a replacement table is never nulled by
    // the handler of an older one.
    QObject::connect(TabelaAcessos, &QObject::destroyed, [t = TabelaAcessos] {
        if (TabelaAcessos == t)
            TabelaAcessos = nullptr;
    });
    TabelaAcessos->addFieldDef(QStringLiteral("FORM"), db::FieldType::String, 50);
    TabelaAcessos->addFieldDef(QStringLiteral("NIVEL"), db::FieldType::String, 1);
    TabelaAcessos->createDataSet();
}

void DefineNivelAcessoForms(const QString &Nivel, const QStringList *Excecoes)
{
    db::DataSet *t = TabelaAcessos;
    if (!t)
        return;
    // The walk starts from the first row and ends back on it, so the caller's cursor position is
    // lost.
    t->first();
    while (!t->eof()) {
        const QString form = t->fieldByName(QStringLiteral("FORM")).asString().toUpper();
        // FORM is upper-cased and the lookup ignores case, so "FrmA" in Excecoes skips the row
        // FRMA. A null Excecoes updates every row.
        if (!Excecoes || !Excecoes->contains(form, Qt::CaseInsensitive)) {
            t->edit();
            t->fieldByName(QStringLiteral("NIVEL")).setAsString(Nivel);
            t->post();
        }
        t->next();
    }
    t->first();
}

bool UsuarioGerente(db::ConnectionBase *Conexao, const QString &Login)
{
    const QString gerente =
        ConsultaValor(QStringLiteral("CADUSUA"), QStringLiteral("GERENTE"), Conexao,
                      QStringLiteral("USUARIO = :USUARIO"), {{QStringLiteral("USUARIO"), Login}});
    // ADMIN and MESTRE pass even without a CADUSUA row and are compared case-sensitively. Any
    // GERENTE value other than "S", including the empty text for a missing row, means no.
    return gerente == QLatin1String("S") || Login == QLatin1String("ADMIN") ||
           Login == QLatin1String("MESTRE");
}

int TipoAcessoModulo(db::ConnectionBase *Conexao, const QString &Usuario, const QString &Sistema)
{
    db::SqlQuery q(Conexao);
    q.setSql(QStringList{
        QStringLiteral(
            "Select Coalesce(TipoAcesso,0) as TipoAcesso From AcessoModulo Where SistemaC =:PSistemaC "),
        QStringLiteral("And Usuario  =:PUsuario")});
    q.paramByName(QStringLiteral("PSistemaC")).setAsString(Sistema);
    q.paramByName(QStringLiteral("PUsuario")).setAsString(Usuario);
    q.open();
    // A null TipoAcesso and a missing row both give 0. With several matching rows, only the first
    // counts.
    return q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("TipoAcesso")).asInteger();
}
