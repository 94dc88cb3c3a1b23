/*
 * Reads and writes one report's print settings, moving them between RELATORP rows and a
 * TValoresConfigImp that the settings dialog fills its controls from. Each lookup tries the row
 * for this computer, then the shared "*DEFAULT*" row, then the RLPADRAO defaults. Each call
 * reopens or repositions the query and the table, so FRelatorP holds the row loaded last. The
 * three option lists translate between a control's index and the text a column stores:
 * IndiceGravado goes from column to index, and gravado goes back. Grava saves in a transaction of
 * its own, then reopens the main window's query so it shows the new row.
 */
#include "framework/print/TDadosConfigImp.h"

#include "framework/TextoColuna.h"
#include "framework/funcoes.h"
#include "framework/print/TPrintFast.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Table.h"
#include "platform/db/TransactionGuard.h"
#include "platform/rtl/Exception.h"

namespace
{

// The stored forms of a yes/no column. Anything other than "V" after trimming reads as unticked,
// and Grava writes "F" for false.
const QString Sim = QStringLiteral("V");
const QString Nao = QStringLiteral("F");

// A column as text with its trailing blanks dropped, so padding in the column does not spoil a
// comparison with a list entry's stored form.
QString texto(const db::DataSet &d, const char *campo)
{
    return semBrancosFinais(d.fieldByName(QLatin1String(campo)).asString());
}

bool marcado(const db::DataSet &d, const char *campo)
{
    return texto(d, campo).trimmed() == Sim;
}

// Numbers, port, model and pitch of a settings or defaults row; a stored value that matches no
// entry leaves that choice as it was.
void preencheDaLinha(const db::DataSet &d, TValoresConfigImp &v)
{
    v.Linhas = d.fieldByName(QStringLiteral("TAMANHOFORM")).asInteger();
    v.Cabecalho = d.fieldByName(QStringLiteral("LINHASCABECALHO")).asInteger();
    v.Rodape = d.fieldByName(QStringLiteral("LINHASRODAPE")).asInteger();
    const QString porta = texto(d, "PORTA");
    if (const int i = IndiceGravado(ListaPortas(), porta); i >= 0)
        v.IndicePorta = i;
    v.TextoPorta = porta;
    if (const int i = IndiceGravado(ListaImpressoras(), texto(d, "IMPRESSORA")); i >= 0)
        v.IndiceImpressora = i;
    if (const int i = IndiceGravado(ListaCompressoes(), texto(d, "COMPRESSAO")); i >= 0)
        v.IndiceCompressao = i;
}

// The stored form of the chosen entry. An index outside the list stores an empty string, which is
// also what entry 0 of ListaImpressoras and ListaCompressoes stores. So -1 and the system's
// default printer are saved alike.
QString gravado(const QList<TOpcaoImpressao> &lista, int indice)
{
    return indice >= 0 && indice < lista.size() ? lista[indice].Gravado : QString();
}

// Reopens a settings query on the report's row for one computer (or "*DEFAULT*"); true when found.
bool abreConfiguracao(db::SqlQuery &RelatorP, const QString &Chave, const QString &ConfigLocal)
{
    RelatorP.close();
    RelatorP.paramByName(QStringLiteral("Sistema")).setAsString(CodSistema);
    RelatorP.paramByName(QStringLiteral("OpcaoMenu")).setAsString(Chave);
    RelatorP.paramByName(QStringLiteral("ConfigLocal")).setAsString(ConfigLocal);
    RelatorP.open();
    return !RelatorP.isEmpty();
}

} // namespace

const QList<TOpcaoImpressao> &ListaImpressoras()
{
    // Built once, on the first call. The stored forms come from NomeDoModelo; entry 0, the
    // system's default printer, stores an empty string.
    static const QList<TOpcaoImpressao> lista = {
        {QStringLiteral("Impressora Padrão do Windows"), QString()},
        {QStringLiteral("Canon BJC4000"), NomeDoModelo(pfCanonBJC4000)},
        {QStringLiteral("Família HP Deskjet 500"), NomeDoModelo(pfDeskjet500)},
        {QStringLiteral("Família HP Deskjet 600"), NomeDoModelo(pfDeskjet600)},
        {QStringLiteral("Emilia PS"), NomeDoModelo(pfEmiliaPS)},
        {QStringLiteral("Epson 24 Agulhas"), NomeDoModelo(pfEpson24pinos)},
        {QStringLiteral("Epson 9   Agulhas"), NomeDoModelo(pfEpson9pinos)},
        {QStringLiteral("Epson Stylus C2"), NomeDoModelo(pfEpsonStylusC2)},
        {QStringLiteral("Padrão IBM"), NomeDoModelo(pfPadraoIBM)},
        {QStringLiteral("Rima"), NomeDoModelo(pfRima)},
        {QStringLiteral("Bematech MP-4200 TH"), NomeDoModelo(pfBematech)},
    };
    return lista;
}

const QList<TOpcaoImpressao> &ListaPortas()
{
    // Fourteen entries: index 0 is the system's default printer with an empty stored form, LPT1 to
    // LPT9 sit at 1 to 9, and COM1 to COM4 at 10 to 13. Each port stores its own caption.
    static const QList<TOpcaoImpressao> lista = [] {
        QList<TOpcaoImpressao> l{{QStringLiteral("Impressora Padrão do Windows"), QString()}};
        for (int i = 1; i <= 9; ++i)
            l.append({QStringLiteral("LPT%1").arg(i), QStringLiteral("LPT%1").arg(i)});
        for (int i = 1; i <= 4; ++i)
            l.append({QStringLiteral("COM%1").arg(i), QStringLiteral("COM%1").arg(i)});
        return l;
    }();
    return lista;
}

const QList<TOpcaoImpressao> &ListaCompressoes()
{
    // Entry 0 (10 characters per inch) stores an empty string, so an empty COMPRESSAO column reads
    // back as index 0.
    static const QList<TOpcaoImpressao> lista = {
        {QStringLiteral("Compressão em 10    c/pol"), QString()},
        {QStringLiteral("Compressão em 12    c/pol"), QStringLiteral("pElite12")},
        {QStringLiteral("Compressão em 17,5 c/pol"), QStringLiteral("pCompr175")},
        {QStringLiteral("Compressão em 20    c/pol"), QStringLiteral("pCompr20")},
    };
    return lista;
}

// Returns the first match, so an empty or all-blank stored value lands on entry 0 of each list.
// Example: an empty PORTA gives IndicePorta 0, the system's default printer. Only the searched
// value is trimmed, not the list's entries.
int IndiceGravado(const QList<TOpcaoImpressao> &Lista, const QString &Gravado)
{
    const QString procurado = semBrancosFinais(Gravado);
    for (int i = 0; i < Lista.size(); ++i)
        if (Lista[i].Gravado == procurado)
            return i;
    return -1;
}

// The object owns FRelatorP and FRlPadrao and frees them with itself; FRelatorPPrincipal is only
// reopened and is never freed here. RlPadrao stays closed until AbrePadroes or RestauraPadrao
// needs it.
TDadosConfigImp::TDadosConfigImp(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian,
                                 db::SqlQuery *RelatorPPrincipal)
    : FCnQuorian(CnQuorian), FRelatorPPrincipal(RelatorPPrincipal),
      FRelatorP(std::make_unique<db::SqlQuery>(CnQuorian)), FRlPadrao(std::make_unique<db::Table>()),
      FTamanhos(CnQuorian)
{
    FRelatorP->setObjectName(QStringLiteral("RelatorP"));
    // abreConfiguracao binds these parameters, selecting one row per system, report key and
    // computer name (or "*DEFAULT*").
    FRelatorP->setSql(
        QStringLiteral("Select * From RelatorP Where Sistema = :Sistema and OpcaoMenu = :OpcaoMenu "
                       "and ConfigLocal = :ConfigLocal"));
    FRlPadrao->setObjectName(QStringLiteral("RlPadrao"));
    FRlPadrao->setConnection(DbQuorian);
    FRlPadrao->setTableName(QStringLiteral("RLPADRAO"));
}

TDadosConfigImp::~TDadosConfigImp() = default;

int TDadosConfigImp::TamanhoPorta()
{
    return FTamanhos.tamanho(QStringLiteral("RELATORP"), QStringLiteral("PORTA"));
}

QString TDadosConfigImp::Chave(const QString &OpcaoMenu) const
{
    return NomeConfigImpressora(FCnQuorian, OpcaoMenu);
}

void TDadosConfigImp::AbrePadroes()
{
    FRlPadrao->open();
}

void TDadosConfigImp::abreRelatorP(const QString &Chave, const QString &ConfigLocal)
{
    // The found/not-found result is dropped; callers test FRelatorP->isEmpty() themselves.
    abreConfiguracao(*FRelatorP, Chave, ConfigLocal);
}

// Example: with no row for this computer but a "*DEFAULT*" row, Local becomes false,
// LocalHabilitado true, and the method returns "*DEFAULT*". With a row for this computer, Local
// becomes true, LocalHabilitado false, and it returns the computer's name. Padrao is never touched
// here.
QString TDadosConfigImp::Carrega(const QString &OpcaoMenu, TValoresConfigImp &Valores)
{
    const QString chave = Chave(OpcaoMenu);
    abreRelatorP(chave, NomeComputador());
    Valores.Local = !FRelatorP->isEmpty();
    Valores.LocalHabilitado = FRelatorP->isEmpty();
    // Reached only when this computer has no row. The query is reopened on the shared row, so
    // FRelatorP ends on whichever row was loaded.
    if (FRelatorP->isEmpty())
        abreRelatorP(chave, ConfigPadrao);
    if (FRelatorP->isEmpty()) {
        // Falls back on the defaults over Valores as the caller passed it, so ImpWindows and
        // Paisagem keep the caller's values.
        RestauraPadrao(OpcaoMenu, Valores);
        return QString();
    }
    const db::SqlQuery &d = *FRelatorP;
    preencheDaLinha(d, Valores);
    Valores.Negrito = marcado(d, "NEGRITO");
    Valores.Expandido = marcado(d, "EXPANDIDO");
    Valores.OitoLinhas = marcado(d, "XL_P");
    Valores.ImpWindows = marcado(d, "ESTILOWINDOWS");
    Valores.Paisagem = marcado(d, "PAISAGEM");
    return texto(d, "CONFIGLOCAL");
}

void TDadosConfigImp::RestauraPadrao(const QString &OpcaoMenu, TValoresConfigImp &Valores)
{
    // Opened lazily, only once; later calls reuse the open table and just move its cursor.
    if (!FRlPadrao->isActive())
        AbrePadroes();
    if (FRlPadrao->isEmpty())
        return;
    // The lookup uses OpcaoMenu in capitals, without the branch prefix that Chave adds.
    if (!FRlPadrao->locate(QStringLiteral("SISTEMA;OPCAOMENU"), {CodSistema, OpcaoMenu.toUpper()}))
        FRlPadrao->first();
    const db::Table &d = *FRlPadrao;
    preencheDaLinha(d, Valores);
    // ORed with the current values, so a flag already set in Valores stays set whatever the
    // default row says.
    Valores.Negrito = Valores.Negrito || marcado(d, "NEGRITO");
    Valores.Expandido = Valores.Expandido || marcado(d, "EXPANDIDO");
    Valores.OitoLinhas = Valores.OitoLinhas || marcado(d, "XL_P");
}

void TDadosConfigImp::Grava(const QString &OpcaoMenu, const TValoresConfigImp &Valores)
{
    const QString chave = Chave(OpcaoMenu);
    // One transaction of its own (id 1, read committed); a transaction found open on the connection is
    // committed first, so the save is never left inside it uncommitted.
    if (FCnQuorian->inTransaction())
        FCnQuorian->commit();
    db::TransactionGuard transacao(*FCnQuorian, db::TransactionDesc{1, 0, db::Isolation::ReadCommitted});
    // When ticked, this computer's row is reopened (empty if it does not exist yet) and then
    // updated or added. When unticked, this computer's row is deleted first, inside the
    // transaction, so the next Carrega falls through to the shared row written here.
    if (Valores.Local) {
        abreRelatorP(chave, NomeComputador());
    } else {
        FCnQuorian->execute(QStringLiteral("Delete From RelatorP Where Sistema = :Sistema and "
                                           "OpcaoMenu = :OpcaoMenu and ConfigLocal = :ConfigLocal"),
                            {{QStringLiteral("Sistema"), CodSistema},
                             {QStringLiteral("OpcaoMenu"), chave},
                             {QStringLiteral("ConfigLocal"), NomeComputador()}});
        abreRelatorP(chave, ConfigPadrao);
    }
    db::SqlQuery &d = *FRelatorP;
    // An empty result means a row is appended. CONFIGLOCAL is written only then, because an
    // existing row was already found by that key.
    const bool novo = d.isEmpty();
    if (novo)
        d.append();
    else
        d.edit();
    auto poe = [&d](const char *campo, const QString &valor) {
        d.fieldByName(QLatin1String(campo)).setAsString(valor);
    };
    auto simNao = [](bool b) { return b ? Sim : Nao; };
    poe("SISTEMA", CodSistema);
    poe("OPCAOMENU", chave);
    // NUMERORELATORIO is always written as "0".
    poe("NUMERORELATORIO", QStringLiteral("0"));
    poe("TAMANHOFORM", QString::number(Valores.Linhas));
    poe("LINHASRODAPE", QString::number(Valores.Rodape));
    poe("LINHASCABECALHO", QString::number(Valores.Cabecalho));
    poe("PORTA", Porta(Valores));
    poe("COMPRESSAO", gravado(ListaCompressoes(), Valores.IndiceCompressao));
    poe("NEGRITO", simNao(Valores.Negrito));
    poe("EXPANDIDO", simNao(Valores.Expandido));
    poe("XL_P", simNao(Valores.OitoLinhas));
    poe("ESTILOWINDOWS", simNao(Valores.ImpWindows));
    poe("PAISAGEM", simNao(Valores.Paisagem));
    poe("IMPRESSORA", gravado(ListaImpressoras(), Valores.IndiceImpressora));
    if (novo)
        poe("CONFIGLOCAL", Valores.Local ? NomeComputador() : ConfigPadrao);
    d.post();
    // applyUpdates(0) returns the number of rows that failed. Any failure raises their messages
    // joined by carriage returns, so the commit below is skipped.
    if (d.applyUpdates(0) > 0)
        throw rtl::Exception(d.applyErrors().join(QLatin1Char('\r')));
    transacao.commit();
    // Reopened after the commit so the main window's query reads the saved row; skipped when no
    // such query was given.
    if (FRelatorPPrincipal) {
        FRelatorPPrincipal->close();
        FRelatorPPrincipal->open();
    }
}

// Example: IndicePorta 3 with TextoPorta "LPT3" stores "LPT3", and IndicePorta 0 with the default
// printer's caption stores "". When the user typed a path over a chosen entry, the typed text is
// stored.
QString TDadosConfigImp::Porta(const TValoresConfigImp &Valores)
{
    const auto &portas = ListaPortas();
    if (Valores.IndicePorta >= 0 && Valores.IndicePorta < portas.size() &&
        Valores.TextoPorta == portas[Valores.IndicePorta].Legenda)
        return portas[Valores.IndicePorta].Gravado;
    return Valores.TextoPorta;
}

// Slots 0 to 10 hold, in order: form length, header lines, footer lines, port, pitch, bold,
// expanded, 8 lines per inch, model, system printing and landscape. A ticked flag becomes "True"
// and an unticked one empty. Only slot 10 can hold "False", and only when system printing is
// ticked.
void TDadosConfigImp::GravaVetor(const TValoresConfigImp &Valores)
{
    const QString verdade = QStringLiteral("True");
    auto sim = [&verdade](bool b) { return b ? verdade : QString(); };
    VetorImpressao[0] = QString::number(Valores.Linhas);
    VetorImpressao[1] = QString::number(Valores.Cabecalho);
    VetorImpressao[2] = QString::number(Valores.Rodape);
    VetorImpressao[3] = Porta(Valores);
    VetorImpressao[4] = gravado(ListaCompressoes(), Valores.IndiceCompressao);
    VetorImpressao[5] = sim(Valores.Negrito);
    VetorImpressao[6] = sim(Valores.Expandido);
    VetorImpressao[7] = sim(Valores.OitoLinhas);
    VetorImpressao[8] = gravado(ListaImpressoras(), Valores.IndiceImpressora);
    VetorImpressao[9] = sim(Valores.ImpWindows);
    VetorImpressao[10] =
        Valores.ImpWindows ? (Valores.Paisagem ? verdade : QStringLiteral("False")) : QString();
}

void TDadosConfigImp::LimpaVetor()
{
    // Empties every slot of VetorImpressao.
    for (QString &v : VetorImpressao)
        v.clear();
}

bool TDadosConfigImp::Procura(db::SqlQuery &RelatorP, db::DataSet *RlPadrao, db::ConnectionBase *Conexao,
                              const QString &OpcaoMenu)
{
    // Static, so it works on the caller's query and connection instead of the members. The
    // "*DEFAULT*" lookup runs only when this computer's lookup finds nothing, and RelatorP ends on
    // the last result opened.
    const QString chave = NomeConfigImpressora(Conexao, OpcaoMenu);
    if (abreConfiguracao(RelatorP, chave, NomeComputador()) ||
        abreConfiguracao(RelatorP, chave, ConfigPadrao))
        return true;
    // With no RELATORP row found, the defaults table is positioned for the caller to read. Without
    // a table, the method only returns false.
    if (RlPadrao) {
        if (!RlPadrao->isActive())
            RlPadrao->open();
        if (!RlPadrao->locate(QStringLiteral("SISTEMA;OPCAOMENU"), {CodSistema, OpcaoMenu.toUpper()}))
            RlPadrao->first();
    }
    return false;
}
