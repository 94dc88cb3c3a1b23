#pragma once

// The ERP framework's general unit: the session globals shared by every window, the shared
// transaction, the per-form access table, and the text, date and database utilities.
// Everything here is for the GUI thread only. Its window helper CentralizaForm is in
// framework/widgets/FuncoesJanela.h.

#include "platform/db/ConnectionBase.h"
#include "platform/db/Param.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

class QObject;

namespace db
{
class Connection;
class Database;
class DataSet;
class Field;
} // namespace db

// A text that keeps at most N characters (a longer value is cut when assigned).
template <int N> class ShortString
{
public:
    ShortString() = default;
    ShortString(const QString &s) : m_s(s.left(N)) {}
    ShortString &operator=(const QString &s)
    {
        m_s = s.left(N);
        return *this;
    }
    operator const QString &() const { return m_s; }
    const QString &toString() const { return m_s; }
    bool isEmpty() const { return m_s.isEmpty(); }
    bool operator==(const QString &other) const { return m_s == other; }
    static constexpr int maxLength = N;

private:
    QString m_s;
};

// Display handler for float fields: the value formatted with the field's edit mask as the
// FormatFloat pattern.
class TPesquisa
{
public:
    void CampoFloatGetText(db::Field &Sender, QString &Text, bool DisplayText);
};

// --- session globals -----------------------------------------------------------------------
extern QString EmpresaSistema;
extern QString CodSistema;       // 3 characters, "CRV" in this program
extern QString UsuarioLogado;    // upper case, at most 10 characters
extern QString DataMovimento;    // "dd/mm/yyyy"
extern QString CodEmpresaLogada; // 2 digits
extern QString EstadoEmpresa;
extern int AnoBase;
extern QString VersaoSistema;
extern QString CodCliente;
extern ShortString<15> TabelaPesquisa;
extern QString DescricaoPesquisa;
extern QString OpcaoImpressao;
extern QString PaginasImpressao;
extern QString ArquivoImpressao;
extern bool ImprimeTodasPaginas;
extern bool ImprimeArquivoSalvo;
extern std::array<QString, 11> VetorImpressao;
extern TPesquisa *ObjPesquisa;
extern db::DataSet *TabelaAcessos;          // made by CriaTabelaAcessos
extern db::TransactionDesc TransacaoGlobal; // id 0 until the first transaction operation

// Module switches, one per ERP module code; all on unless the installation settings turn one off.
extern bool UsaModuloFAT, UsaModuloREC, UsaModuloPAG, UsaModuloBAN, UsaModuloCXA, UsaModuloLIV, UsaModuloCTB,
    UsaModuloMAT, UsaModuloPST, UsaModuloVD2, UsaModuloORS, UsaModuloECF, UsaModuloPED, UsaModuloSPD,
    UsaModuloCCT, UsaModuloCBI, UsaModuloNFC, UsaModuloSAT, UsaModuloMXT, UsaModuloRGM, UsaModuloPLM,
    UsaModuloCTE, UsaModuloETG, UsaModuloCBA, UsaModuloTWB, UsaModuloSPC, UsaModuloCOC, UsaModuloCMT,
    UsaModuloCOM, UsaModuloITD;

struct ModuloSistema {
    const char *codigo;
    bool *ativo;
};
// Every module switch with its code, in a fixed order.
const std::vector<ModuloSistema> &ModulosSistema();
// Reads the module switches from the installation settings.
void CarregaModulosSistema();

// The unit's initialisation, run once before the main window is made: VersaoSistema empty,
// ObjPesquisa made, the module switches read. Dates are always "dd/mm/yyyy" (the rtl formatters
// never follow the machine's regional settings).
void IniciaFuncoes();

// --- shared transaction (id and read committed in TransacaoGlobal) ---------------------------
// Nothing when a transaction is open on the connection and Id equals TransacaoGlobal's id
// (a negative Id never does); otherwise starts one with Id.
void IniciaTransacaoGlobal(db::ConnectionBase *Conexao, int Id);
// Commit / roll back when a transaction is open; nothing otherwise. Database errors pass through.
void ConfirmaTransacaoGlobal(db::ConnectionBase *Conexao, int Id);
void CancelaTransacaoGlobal(db::ConnectionBase *Conexao, int Id);

// Gives the connection to every SQL dataset (queries, client datasets, stored procedures) that the
// window holds; native tables are left alone.
void ConectaDataSets(QObject *Janela, db::ConnectionBase *Conexao);

// --- per-form access table (fields FORM string 50, NIVEL string 1) -----------------------------
void CriaTabelaAcessos(db::ConnectionBase *Conexao);
// Sets NIVEL on every row whose upper-cased FORM is not in Excecoes; back on the first row.
void DefineNivelAcessoForms(const QString &Nivel, const QStringList *Excecoes = nullptr);

// CADUSUA.GERENTE is "S" for the user, or the user is "ADMIN" or "MESTRE".
bool UsuarioGerente(db::ConnectionBase *Conexao, const QString &Login);
// Coalesce(TipoAcesso, 0) of the user's ACESSOMODULO row for the system; 0 without a row.
int TipoAcessoModulo(db::ConnectionBase *Conexao, const QString &Usuario, const QString &Sistema);

// --- text ----------------------------------------------------------------------------------
QString ZerosEsquerda(const QString &Texto, int Tamanho);
QString AlinhaDireita(const QString &Texto, int Tamanho);
QString CompletaDireita(const QString &Texto, int Tamanho);
QString Espacos(int Quantidade);
QString SomenteNumeros(const QString &Texto);
bool ExisteTexto(const QString &Procurado, const QString &Texto);
// Every occurrence replaced, also those a replacement creates. An empty Procurado changes nothing;
// a Novo that contains Procurado is replaced in one pass.
QString SubstituiTexto(const QString &Texto, const QString &Procurado, const QString &Novo);
QVariant IIf(bool Condicao, const QVariant &ValorSim, const QVariant &ValorNao);
QString DecodificaCodigos(const QString &Texto, int Quantidade);

// A partly typed "dd/mm/yyyy" (blanks where nothing was typed) completed with today's date and
// the two-digit year rule of AnoBase. May show "Período inválido."; a non-digit in the year raises.
QString CompletaData(const QString &Texto);
QString CompletaData(const QString &Texto, const QDate &hoje, int anoBase);

// --- database and system -------------------------------------------------------------------
// The folder part of the alias's database path: the first alias line from position Inicio up to
// where the alias name occurs (callers pass 13, right after "SERVER NAME="). Without an alias file it
// raises the alias file's "not found" error, naming the folders it was looked for in.
QString DiretorioAliasBDE(const QString &Alias, int Inicio);
// "DataBase", "User_Name" and "Password" of the connection from the native database's settings.
void CopiaParametrosBDE(db::Connection *Conexao, db::Database *Banco);
// Nome, with CodEmpresaLogada in front when PARACAD.ConfigImpressoraPorFilial is "S".
QString NomeConfigImpressora(db::ConnectionBase *Conexao, const QString &Nome);
// Product SQL rewritten to the per-branch price columns of PRECOFILIAL.
QString AjustaSqlPrecoFilial(const QString &Sql);
// Campo of the first row of Tabela that meets Condicao, as text ("" when none). Tabela and Campo
// must be plain identifiers; values go in Condicao as ":NAME" parameters given in Parametros.
QString ConsultaValor(const QString &Tabela, const QString &Campo, db::ConnectionBase *Conexao,
                      const QString &Condicao = QString(), const db::Params &Parametros = {});
bool ExisteTabela(db::ConnectionBase *Conexao, const QString &Tabela);
bool ExisteCampo(db::ConnectionBase *Conexao, const QString &Tabela, const QString &Campo);
bool ExisteProcedure(const QString &Nome, db::ConnectionBase *Conexao);
// Runs PALTERA_CONTEXTO(Usuario, Filial, Titulo) on the native database "DbQuorian".
void AlteraContexto(const QString &Usuario, const QString &Filial, const QString &Titulo);
// The computer's short name, upper case, at most 15 characters; "" when unknown.
QString NomeComputador();

class TFuncoesBD
{
public:
    // RDB$RELATIONS has a row with RDB$FLAGS = 1 named Tabela (upper-cased).
    static bool ExisteTabela(db::ConnectionBase *Conexao, const QString &Tabela);
};
