#pragma once

#include "framework/TamanhosColunas.h"

#include <QList>
#include <QString>
#include <memory>

namespace db
{
class Connection;
class ConnectionBase;
class DataSet;
class SqlQuery;
class Table;
} // namespace db

// One entry of a list of the print settings dialog: its caption and the form stored in RELATORP.
struct TOpcaoImpressao {
    QString Legenda;
    QString Gravado;
};

// The printer models (`MostraImpressoras`), ports (`MostraPorta`) and pitches (`RGCompressao`), in
// the dialog's order.
const QList<TOpcaoImpressao> &ListaImpressoras();
const QList<TOpcaoImpressao> &ListaPortas();
const QList<TOpcaoImpressao> &ListaCompressoes();
// The entry whose stored form is Gravado (compared without trailing blanks), or -1.
int IndiceGravado(const QList<TOpcaoImpressao> &Lista, const QString &Gravado);

// What the print settings dialog shows: the window fills its controls from these values and
// reads them back.
struct TValoresConfigImp {
    int Linhas = 0;
    int Cabecalho = 0;
    int Rodape = 0;
    int IndiceImpressora = -1; // in ListaImpressoras(), -1 when none is chosen
    int IndicePorta = -1;      // in ListaPortas()
    QString TextoPorta;        // the port box's text (an entry's caption or anything typed)
    int IndiceCompressao = 0;  // in ListaCompressoes()
    bool Negrito = false;
    bool Expandido = false;
    bool OitoLinhas = false; // 8 lines per inch
    bool ImpWindows = false;
    bool Paisagem = false;
    bool Padrao = false;         // "Salva Alterações Como Padrão"
    bool Local = false;          // "Configuração Local"
    bool LocalHabilitado = true; // whether "Configuração Local" can be changed
};

// The per-report print settings: RELATORP (one row per system, report key and computer, and a
// shared "*DEFAULT*" row) and the factory defaults of RLPADRAO. Reads and writes the report's row on
// CnQuorian; the defaults are read through DbQuorian.
class TDadosConfigImp
{
public:
    static inline const QString ConfigPadrao = QStringLiteral("*DEFAULT*");

    // RelatorPPrincipal (optional): the main window's query of the settings, reopened after a save.
    TDadosConfigImp(db::Connection *CnQuorian, db::ConnectionBase *DbQuorian,
                    db::SqlQuery *RelatorPPrincipal = nullptr);
    ~TDadosConfigImp();

    // The report key as stored: OpcaoMenu with the logged branch in front when the printer settings
    // are kept per branch.
    QString Chave(const QString &OpcaoMenu) const;

    // Opens the defaults table.
    void AbrePadroes();
    // Loads the report's row for this computer, else its "*DEFAULT*" row, into Valores ("Configuração
    // Local" ticked and locked only for this computer's row); without either, the defaults. Returns the
    // loaded row's ConfigLocal ("" when there was none).
    QString Carrega(const QString &OpcaoMenu, TValoresConfigImp &Valores);
    // The report's defaults (or the first defaults row when it has none) over Valores: numbers, port,
    // model and pitch; bold, expanded and 8 lines per inch only ticked, never unticked. Nothing
    // changes when RLPADRAO is empty.
    void RestauraPadrao(const QString &OpcaoMenu, TValoresConfigImp &Valores);
    // Stores Valores as this computer's row ("Configuração Local" ticked) or as the report's shared
    // row, which removes this computer's own row. One transaction: on any failure it is rolled back
    // and the error raised.
    void Grava(const QString &OpcaoMenu, const TValoresConfigImp &Valores);

    // The settings for this run only, in VetorImpressao; PLimpaVetor empties it.
    static void GravaVetor(const TValoresConfigImp &Valores);
    static void LimpaVetor();
    // The port as stored: the chosen entry's stored form while the box shows its caption, else the
    // box's text.
    static QString Porta(const TValoresConfigImp &Valores);
    // At least 10 lines per page.
    static bool LinhasValidas(int Linhas) { return Linhas >= 10; }

    // Looks up the report's settings for this computer, then its "*DEFAULT*" row, through RelatorP
    // (the main window's query); the key gets its branch prefix through Conexao. False when neither
    // exists; RlPadrao (when given) is then put on the report's defaults row, or its first row.
    static bool Procura(db::SqlQuery &RelatorP, db::DataSet *RlPadrao, db::ConnectionBase *Conexao,
                        const QString &OpcaoMenu);

    // The characters RELATORP.PORTA holds (0: unknown).
    int TamanhoPorta();

    db::SqlQuery &RelatorP() const { return *FRelatorP; }
    db::Table &RlPadrao() const { return *FRlPadrao; }

private:
    void abreRelatorP(const QString &Chave, const QString &ConfigLocal);

    db::Connection *FCnQuorian;
    db::SqlQuery *FRelatorPPrincipal;
    std::unique_ptr<db::SqlQuery> FRelatorP;
    std::unique_ptr<db::Table> FRlPadrao;
    TamanhosColunas FTamanhos;
};
