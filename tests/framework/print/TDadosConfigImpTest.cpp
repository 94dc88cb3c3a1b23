/*
 * Tests TDadosConfigImp, the data side of the print settings, over BaseImpressao's ERP connection,
 * database and relatorP query. Carrega fills a TValoresConfigImp and returns the CONFIGLOCAL of
 * the row it used. Grava writes this computer's row or the shared *DEFAULT* row inside a
 * transaction. Procura positions the config and defaults queries. The static helpers map entries
 * to stored forms and fill or empty VetorImpressao. AbrePadroes is called before Carrega, as the
 * dialog does.
 */
#include "BaseImpressao.h"

#include "framework/print/TDadosConfigImp.h"
#include "platform/db/Table.h"

#include <gtest/gtest.h>

namespace
{

class TDadosConfigImpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = std::make_unique<BaseImpressao>();
        // dados keeps these pointers into base, so TearDown resets dados first.
        dados = std::make_unique<TDadosConfigImp>(&base->erp.cnQuorian(), &base->erp.dbQuorian(),
                                                  &base->relatorP);
    }
    void TearDown() override
    {
        dados.reset();
        base.reset();
    }

    // What the dialog holds before loading: bold and printing through Windows ticked, a model, a port
    // and a pitch chosen.
    static TValoresConfigImp antes()
    {
        TValoresConfigImp v;
        v.Linhas = 1;
        v.Cabecalho = 1;
        v.Rodape = 1;
        // These starting indices and port text show which fields a load leaves alone. In the
        // no-rows case the summary still reads imp3, porta5:LPT5 and comp3.
        v.IndiceImpressora = 3;
        v.IndicePorta = 5;
        v.TextoPorta = QStringLiteral("LPT5");
        v.IndiceCompressao = 3;
        v.Negrito = true;
        v.ImpWindows = true;
        return v;
    }

    std::unique_ptr<BaseImpressao> base;
    std::unique_ptr<TDadosConfigImp> dados;
};

TEST_F(TDadosConfigImpTest, LoadTakesThisComputersRowThenTheSharedRowThenTheDefaults)
{
    const QString computador = NomeComputador();
    struct Caso {
        const char *nome;
        std::function<void(BaseImpressao &)> linhas;
        QString configLocal;
        QString valores;
    } casos[] = {
        {"this computer's row",
         [&](BaseImpressao &b) {
             b.configuracao("RelVenda", computador, 66, 2, 3, "LPT2", "pfRima", "pCompr175", "FVVFV");
             b.configuracao("RelVenda", "*DEFAULT*", 40, 1, 1, "COM1", "pfBematech", "pElite12", "VVVVV");
         },
         computador, "66|2|3|imp9|porta2:LPT2|comp2|-VV-V|localV-"},
        {"only the shared row",
         [](BaseImpressao &b) {
             b.configuracao("RelVenda", "*DEFAULT*", 40, 1, 1, "COM1", "pfBematech", "pElite12", "VFFVF");
             b.configuracao("Outro", NomeComputador(), 66, 2, 3, "LPT2", "pfRima", "pCompr175", "FVVFV");
         },
         "*DEFAULT*", "40|1|1|imp10|porta10:COM1|comp1|V--V-|local-V"},
        {"only the report's defaults",
         [](BaseImpressao &b) {
             b.padrao("OUTRO", 50, 5, 5, "LPT3", "pfRima", "pCompr20", "VVV");
             // The three default flags tick bold, expanded and eight lines but never untick. FVF
             // keeps the bold that antes had and ticks expanded, giving VV-V- in the summary.
             b.padrao("RELVENDA", 72, 4, 2, "", "pfEpson24pinos", "", "FVF");
         },
         "", "72|4|2|imp5|porta0:|comp0|VV-V-|local-V"},
        {"defaults of another report",
         [](BaseImpressao &b) { b.padrao("OUTRO", 50, 5, 6, "LPT3", "pfRima", "pCompr20", "FFV"); }, "",
         "50|5|6|imp9|porta3:LPT3|comp3|V-VV-|local-V"},
        {"values matching no entry",
         [](BaseImpressao &b) {
             b.configuracao("RelVenda", "*DEFAULT*", 40, 1, 1, "\\\\servidor\\epson", "pfOutra", "pNenhuma",
                            "FFFFF");
         },
         "*DEFAULT*", "40|1|1|imp3|porta5:\\\\servidor\\epson|comp3|-----|local-V"},
        {"no rows at all", [](BaseImpressao &) {}, "", "1|1|1|imp3|porta5:LPT5|comp3|V--V-|local-V"},
    };
    for (const Caso &c : casos) {
        base->esvazia();
        c.linhas(*base);
        dados->AbrePadroes(); // as the dialog does when shown
        TValoresConfigImp v = antes();
        // The returned CONFIGLOCAL is the computer name, *DEFAULT*, or empty when only defaults or
        // nothing was found.
        EXPECT_EQ(dados->Carrega(QStringLiteral("RelVenda"), v), c.configLocal) << c.nome;
        EXPECT_EQ(resumo(v), c.valores) << c.nome;
    }
}

TEST_F(TDadosConfigImpTest, SavingForThisComputerOrAsTheSharedRow)
{
    const QString computador = NomeComputador();
    base->configuracao("RelVenda", "*DEFAULT*", 40, 1, 1, "COM1", "pfBematech", "pElite12", "VFFVF");

    TValoresConfigImp v;
    v.Linhas = 66;
    v.Cabecalho = 2;
    v.Rodape = 3;
    v.IndiceImpressora = 6;
    v.IndicePorta = 1;
    v.TextoPorta = QStringLiteral("LPT1");
    v.IndiceCompressao = 2;
    v.Negrito = true;
    v.ImpWindows = true;
    v.Local = true;
    // A per-computer save adds this computer's row and leaves the shared row as it was. Index 6 is
    // stored as pfEpson9pinos and pitch 2 as pCompr175; bold and Windows become the V's in
    // V|F|F|V|F.
    dados->Grava(QStringLiteral("RelVenda"), v);
    EXPECT_EQ(base->linhas(), QStringLiteral("RelVenda|*DEFAULT*|0|40|1|1|COM1|pfBematech|pElite12|V|F|F|V|F;"
                                             "RelVenda|%1|0|66|2|3|LPT1|pfEpson9pinos|pCompr175|V|F|F|V|F")
                                  .arg(computador));
    // The main window's query was reopened, on the rows it was asked for.
    EXPECT_TRUE(base->relatorP.isActive());

    // The shared row: this computer's own row goes, so it uses the shared one from then on.
    v.Local = false;
    v.Padrao = true;
    v.Linhas = 70;
    v.IndicePorta = 0;
    v.TextoPorta = QStringLiteral("Impressora Padrão do Windows");
    v.IndiceImpressora = 0;
    v.IndiceCompressao = 0;
    v.Negrito = false;
    v.Paisagem = true;
    // The shared save deletes this computer's row and rewrites the shared one. Entry 0 of model,
    // port and pitch is stored as empty text, while header 2 and footer 3 carry over from v.
    dados->Grava(QStringLiteral("RelVenda"), v);
    EXPECT_EQ(base->linhas(), QStringLiteral("RelVenda|*DEFAULT*|0|70|2|3||||F|F|F|V|V"));

    // A report without a shared row gets one.
    dados->Grava(QStringLiteral("Novo"), v);
    EXPECT_EQ(base->erp.valor(QStringLiteral("SELECT COUNT(*) FROM RELATORP WHERE OPCAOMENU = 'Novo' AND "
                                             "CONFIGLOCAL = '*DEFAULT*'")),
              QStringLiteral("1"));
}

TEST_F(TDadosConfigImpTest, ATypedPortIsStoredAndShownAgainAsTyped)
{
    TValoresConfigImp v;
    v.Linhas = 66;
    v.IndicePorta = 2; // an entry stays chosen while the box shows other text
    v.TextoPorta = QStringLiteral("\\\\servidor\\Epson FX");
    v.Local = true;
    // Porta returns the typed text when it differs from the chosen entry's caption. After
    // reloading, the text comes back as typed and the port index is -1, since no entry matches it.
    EXPECT_EQ(TDadosConfigImp::Porta(v), v.TextoPorta);
    dados->Grava(QStringLiteral("RelVenda"), v);

    TValoresConfigImp lido;
    dados->Carrega(QStringLiteral("RelVenda"), lido);
    EXPECT_EQ(lido.TextoPorta, QStringLiteral("\\\\servidor\\Epson FX"));
    EXPECT_EQ(lido.IndicePorta, -1);

    // An entry's caption is stored in its stored form.
    for (const auto &[indice, texto, gravado] :
         {std::tuple{0, "Impressora Padrão do Windows", ""}, std::tuple{9, "LPT9", "LPT9"},
          std::tuple{13, "COM4", "COM4"}, std::tuple{-1, "COM4", "COM4"}, std::tuple{0, "", ""}}) {
        v.IndicePorta = indice;
        v.TextoPorta = QString::fromUtf8(texto);
        // Entry 0's caption is stored as empty. Other entries and unmatched text are stored as
        // shown.
        EXPECT_EQ(TDadosConfigImp::Porta(v), QString::fromUtf8(gravado)) << indice << texto;
    }
}

TEST_F(TDadosConfigImpTest, PerBranchSettingsKeepSeparateRows)
{
    // With this PARACAD flag set to S, OPCAOMENU is stored with the branch code in front, so each
    // branch keeps its own row.
    base->erp.executa(QStringLiteral("INSERT INTO PARACAD (CONFIGIMPRESSORAPORFILIAL) VALUES ('S')"));
    TValoresConfigImp v;
    v.Local = true;
    for (const char *filial : {"01", "02"}) {
        CodEmpresaLogada = QString::fromLatin1(filial);
        // Branch 01 saves 61 lines and branch 02 saves 62, so the two rows can be told apart.
        v.Linhas = CodEmpresaLogada.toInt() + 60;
        dados->Grava(QStringLiteral("RELVENDA"), v);
    }
    EXPECT_EQ(
        base->erp.linhas(QStringLiteral("SELECT OPCAOMENU, TAMANHOFORM FROM RELATORP ORDER BY OPCAOMENU")),
        QStringLiteral("01RELVENDA|61;02RELVENDA|62"));
    CodEmpresaLogada = QStringLiteral("01");
    TValoresConfigImp lido;
    dados->Carrega(QStringLiteral("RELVENDA"), lido);
    EXPECT_EQ(lido.Linhas, 61);
    // Procura accepts a null defaults query and still finds the branch's row under the unprefixed
    // name.
    EXPECT_TRUE(TDadosConfigImp::Procura(base->relatorP, nullptr, &base->erp.dbQuorian(),
                                         QStringLiteral("RELVENDA")));
    EXPECT_EQ(base->relatorP.fieldByName(QStringLiteral("OPCAOMENU")).asString(),
              QStringLiteral("01RELVENDA"));
}

TEST_F(TDadosConfigImpTest, AFailedSaveIsRolledBackAndRaised)
{
    const QString computador = NomeComputador();
    base->configuracao("RelVenda", computador, 66, 2, 3, "LPT2", "pfRima", "pCompr175", "FVVFV");
    base->erp.conexao().executeDirect(QStringLiteral("CREATE EXCEPTION SEM_GRAVACAO 'Gravacao recusada'"));
    base->erp.conexao().executeDirect(QStringLiteral(
        "CREATE TRIGGER RELATORP_RECUSA FOR RELATORP BEFORE INSERT AS BEGIN EXCEPTION SEM_GRAVACAO; END"));
    const QString antes = base->linhas();

    // The shared save deletes this computer's row first, then the insert fails.
    TValoresConfigImp v;
    v.Linhas = 70;
    v.Padrao = true;
    try {
        // The failure comes from the trigger's exception, and Grava lets it propagate. The
        // assertions after the catch show that the delete of this computer's row was rolled back
        // and no transaction was left open.
        dados->Grava(QStringLiteral("RelVenda"), v);
        FAIL() << "no error raised";
    } catch (const std::exception &e) {
        EXPECT_TRUE(rtl::Exception::messageOf(e).contains(QStringLiteral("Gravacao recusada")))
            << rtl::Exception::messageOf(e).toStdString();
    }
    EXPECT_FALSE(base->erp.cnQuorian().inTransaction());
    EXPECT_EQ(base->linhas(), antes);
}

// A transaction found open on the connection does not keep the save from being committed: no other
// attachment would see it, and it would be lost with that transaction.
TEST_F(TDadosConfigImpTest, ASaveIsCommittedAlsoWhenATransactionWasOpen)
{
    // The transaction opened here is not left open by Grava, and the value it wrote can be read
    // back afterwards.
    base->erp.cnQuorian().startTransaction();
    TValoresConfigImp v;
    v.Linhas = 55;
    v.Padrao = true;
    dados->Grava(QStringLiteral("RelAberto"), v);
    EXPECT_FALSE(base->erp.cnQuorian().inTransaction());
    EXPECT_EQ(
        base->erp.valor(QStringLiteral("SELECT TAMANHOFORM FROM RELATORP WHERE OPCAOMENU = 'RelAberto'")),
        QStringLiteral("55"));
}

TEST_F(TDadosConfigImpTest, RunOnlySettingsGoToVetorImpressao)
{
    TValoresConfigImp v;
    v.Linhas = 66;
    v.Cabecalho = 2;
    v.Rodape = 3;
    v.IndiceImpressora = 10;
    v.IndicePorta = 11;
    v.TextoPorta = QStringLiteral("COM2");
    v.IndiceCompressao = 1;
    v.Expandido = true;
    v.OitoLinhas = true;
    // Layout: 0 lines, 1 header, 2 footer, 3 port, 4 pitch, 5 bold, 6 and 7 expanded and eight
    // lines, 8 model, 9 Windows, 10 landscape. Unticked flags are empty, and 10 is filled only
    // while 9 is True.
    TDadosConfigImp::GravaVetor(v);
    EXPECT_EQ(QStringList(VetorImpressao.begin(), VetorImpressao.end()).join(QLatin1Char('|')),
              QStringLiteral("66|2|3|COM2|pElite12||True|True|pfBematech||"));
    v.ImpWindows = true;
    TDadosConfigImp::GravaVetor(v);
    EXPECT_EQ(VetorImpressao[9], QStringLiteral("True"));
    EXPECT_EQ(VetorImpressao[10], QStringLiteral("False"));
    v.Paisagem = true;
    TDadosConfigImp::GravaVetor(v);
    EXPECT_EQ(VetorImpressao[10], QStringLiteral("True"));
    // LimpaVetor empties every entry rather than shrinking the vector.
    TDadosConfigImp::LimpaVetor();
    for (const QString &e : VetorImpressao)
        EXPECT_TRUE(e.isEmpty());
}

TEST_F(TDadosConfigImpTest, LookupFindsThisComputerThenTheSharedRowElsePointsAtTheDefaults)
{
    base->padrao("OUTRO", 50, 5, 5, "", "", "", "FFF");
    base->padrao("RELVENDA", 72, 4, 2, "", "", "", "FFF");
    db::ConnectionBase *db = &base->erp.dbQuorian();
    // With no config row, Procura returns false. It leaves the defaults query on RELVENDA for the
    // report, and on OUTRO when the report has no defaults.
    EXPECT_FALSE(TDadosConfigImp::Procura(base->relatorP, &base->rlPadrao, db, QStringLiteral("RelVenda")));
    EXPECT_EQ(base->rlPadrao.fieldByName(QStringLiteral("OPCAOMENU")).asString(), QStringLiteral("RELVENDA"));
    EXPECT_FALSE(TDadosConfigImp::Procura(base->relatorP, &base->rlPadrao, db, QStringLiteral("Nenhum")));
    EXPECT_EQ(base->rlPadrao.fieldByName(QStringLiteral("OPCAOMENU")).asString(), QStringLiteral("OUTRO"));

    base->configuracao("RelVenda", "*DEFAULT*", 40, 1, 1, "", "", "", "FFFFF");
    EXPECT_TRUE(TDadosConfigImp::Procura(base->relatorP, &base->rlPadrao, db, QStringLiteral("RelVenda")));
    EXPECT_EQ(base->relatorP.fieldByName(QStringLiteral("CONFIGLOCAL")).asString(),
              QStringLiteral("*DEFAULT*"));
    // Once this computer's row exists it is found ahead of the shared row.
    base->configuracao("RelVenda", NomeComputador(), 66, 1, 1, "", "", "", "FFFFF");
    EXPECT_TRUE(TDadosConfigImp::Procura(base->relatorP, &base->rlPadrao, db, QStringLiteral("RelVenda")));
    EXPECT_EQ(base->relatorP.fieldByName(QStringLiteral("CONFIGLOCAL")).asString(), NomeComputador());
}

TEST(ListasImpressaoTest, ModelPortAndPitchEntriesWithTheirStoredForms)
{
    // Models have 11 entries, ports 14 and pitches 4. Entry 0 of the models stores nothing, so
    // pfBematech sits at list index 10.
    ASSERT_EQ(ListaImpressoras().size(), 11);
    EXPECT_EQ(ListaImpressoras()[6].Legenda, QStringLiteral("Epson 9   Agulhas"));
    EXPECT_EQ(ListaImpressoras()[6].Gravado, QStringLiteral("pfEpson9pinos"));
    EXPECT_EQ(ListaImpressoras()[0].Gravado, QString());
    ASSERT_EQ(ListaPortas().size(), 14);
    EXPECT_EQ(ListaPortas()[9].Gravado, QStringLiteral("LPT9"));
    EXPECT_EQ(ListaPortas()[10].Gravado, QStringLiteral("COM1"));
    ASSERT_EQ(ListaCompressoes().size(), 4);
    EXPECT_EQ(IndiceGravado(ListaCompressoes(), QStringLiteral("pCompr175")), 2);
    // IndiceGravado ignores trailing spaces but matches case exactly.
    EXPECT_EQ(IndiceGravado(ListaImpressoras(), QStringLiteral("pfBematech  ")), 10);
    EXPECT_EQ(IndiceGravado(ListaImpressoras(), QStringLiteral("pfbematech")), -1);
}

} // namespace
