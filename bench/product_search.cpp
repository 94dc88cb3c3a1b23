// The product search on a large catalogue: the first screen of results for every criterion in every
// order ("PrimeiraTela/<criterion>/<order>": statement built and opened, its first packet of rows
// fetched into the grid, the details of the first row shown, the window laid out and painted by the
// event loop, the similar-product marks of the painted rows asked and painted), the engine's bare scan
// with each criterion's predicate ("Piso/<criterion>", the floor), each statement alone with its first
// packet ("Consulta/<criterion>/<order>": what the plan costs, without the window's panes and
// painting), row moves with their detail panes, one of them past the rows fetched so far, and an empty
// name read to its last row from the event loop once its snapshot's bound has passed
// ("LeituraAteOFim/NomeVazio/<order>"). Each case of a first screen or a statement also runs its criterion's
// floor after every iteration of its own, untimed, before its first iteration and after its last (A B A), so
// the ratio of the two is taken over the same moments of the machine; with --benchmark_repetitions each
// repetition does so again.
//
// Goals (medians of CPU time): every first screen at most 2 times its floor; at most 50 ms where an
// index serves the order (the statement's plan has no sort); "contains" and "all descriptions" at most
// 1.2 times their floor. The table printed at the end gives each one's median, min, max, floor and
// ratio, and the process's peak memory; run with
//   taskset -c 7 bench_product_search --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// The database is ZV_BENCH_PRODUTOS_DB when set (bench/product_search_db.sh builds it; with
// --produtos 999999 the million-product catalogue), otherwise one of 100,000 products built for the run
// in a temporary folder (about a minute). The search's stored column list (CONFPESQUISA) is the one a
// branch typically uses: stock and availability, grade, group, classification and supplier. The plan of
// each case's statement is printed first.

#include "FixtureDb.h"
#include "RecordingPresenter.h"

#include "framework/TConexao.h"
#include "framework/TParametrosBO.h"
#include "framework/funcoes.h"
#include "platform/db/Attachment.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedSql.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TransactionGuard.h"
#include "platform/rtl/Win1252.h"
#include "search/ConfiguracaoPesquisa.h"
#include "search/EstadoPesqProduto.h"
#include "search/GradeDados.h"
#include "search/PesquisaProduto.h"
#include "search/SqlPesqProduto.h"
#include "search/TFPesqProduto.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/resource.h>

namespace
{

struct Criterio {
    int indice;
    const char *nome;
    const char *texto;
};

// A typical text for each criterion (what a user types before Enter).
const Criterio Criterios[] = {
    {0, "Nome", "DOCE DE"},
    {0, "NomeVazio", ""},
    {1, "Referencia", "REF4321"},
    {1, "ReferenciaAntiga", "VELHA1"},
    {2, "RefFabricante", "FAB0123"},
    {3, "Contendo", "MARACUJA 7"},
    {4, "RefFornecedor", "FORN-432"},
    {5, "Descricao2", "LINHA 4"},
    {6, "Descricao3", "EMB 2"},
    {7, "TodasDescricoes", "GELEIA UVA 14"},
    {8, "NCM", "1037"},
};

const char *const Ordens[] = {"Codigo",     "Descricao",     "Descricao2", "Descricao3",
                              "Referencia", "RefFabricante", "NCM",        "CampoLivre"};

// The stored column list of the product search.
const char *const CamposPesquisa =
    "CODPROD#DESCRICAO#DESCRICAO2#REFERENCIA#REFFABRICANTE#UNIDADESAIDA#PRECO#ESTOQUE#DISPONIVEL#"
    "CODGRUPO#CODCLASFIS#PRINCIPALFORNEC#DESCGRADE#EMBALAGEM#ATIVO#PRODBLOQUEADO#";

// The indexes of db/product_search_indexes.sql.
const char *const IndicesOpcionais[] = {"IDX_PRODUTO_DESCR2_DESCR", "IDX_PRODUTO_DESCR3_DESCR",
                                        "IDX_PRODUTO_REFFABR_DESCR", "IDX_PRODUTO_DESCRICOES_LIVRE"};

// Whether each case's plan sorts (no index serves its order), by case name.
QMap<QString, bool> g_ordena;

std::unique_ptr<FixtureDb> g_fixture;
std::unique_ptr<db::Connection> g_banco;
db::Connection *g_conexao = nullptr;
QTemporaryDir *g_pasta = nullptr;
TFPesqProduto *g_janela = nullptr;
int g_produtos = 0;
int g_indicesOpcionais = 0;

void abreBanco()
{
    const QString caminho = qEnvironmentVariable("ZV_BENCH_PRODUTOS_DB");
    if (!caminho.isEmpty()) {
        g_banco = std::make_unique<db::Connection>();
        g_banco->setParam(QStringLiteral("Database"), caminho);
        g_banco->setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
        g_banco->open();
        g_conexao = g_banco.get();
        return;
    }
    std::fprintf(stderr, "building the 100,000-product database...\n");
    FixtureDb::Options opcoes;
    opcoes.scripts << QStringLiteral(ZV_SOURCE_DIR "/bench/product_search_db.sql");
    g_fixture = std::make_unique<FixtureDb>(opcoes);
    g_conexao = &g_fixture->connection();
}

int inteiro(const QString &sql)
{
    db::SqlQuery q(g_conexao);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInteger();
}

// The search's stored column list, the eighth order (the free field) and what the window reads.
void preparaBanco()
{
    if (inteiro(QStringLiteral(
            "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CONFPESQUISA'")) == 0) {
        db::TransactionGuard t(*g_conexao);
        g_conexao->executeDirect(ConfiguracaoPesquisa::SqlCriaTabela());
        t.commit();
    }
    db::TransactionGuard t(*g_conexao);
    g_conexao->executeDirect(QStringLiteral("DELETE FROM CONFPESQUISA WHERE TABELA = 'COMBOPRODUTO'"));
    g_conexao->executeDirect(
        QStringLiteral("INSERT INTO CONFPESQUISA (TABELA, CAMPOS, DECIMAIS) VALUES ('COMBOPRODUTO', '%1', 2)")
            .arg(QLatin1String(CamposPesquisa)));
    g_conexao->executeDirect(QStringLiteral("UPDATE PARACAD SET CAMPOLIVREPROD1 = 'SABOR'"));
    t.commit();
    g_produtos = inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTO"));
    for (const char *indice : IndicesOpcionais)
        g_indicesOpcionais +=
            inteiro(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'")
                        .arg(QLatin1String(indice)));
}

// The engine's plan of a statement.
QString plano(const QString &sql)
{
    using namespace Firebird;
    const db::NamedSql n = db::NamedSql::parse(sql);
    IStatus *status = db::fbMaster()->getStatus();
    CheckStatusWrapper st(status);
    db::Transaction &tr = g_conexao->readTransaction();
    const QByteArray texto = rtl::Win1252::encode(n.sql);
    IStatement *stmt = g_conexao->attachment().handle()->prepare(&st, tr.handle(), 0, texto.constData(), 1,
                                                                 IStatement::PREPARE_PREFETCH_LEGACY_PLAN);
    QString r;
    if (st.getState() & IStatus::STATE_ERRORS) {
        r = QStringLiteral("(prepare failed)");
    } else {
        r = QString::fromLatin1(stmt->getPlan(&st, false)).trimmed();
        stmt->free(&st);
    }
    status->dispose();
    return r;
}

QStringList colunasProduto()
{
    static const QStringList c = PesquisaProduto::LeColunasProduto(g_conexao);
    return c;
}

// The statement of one case, as the window builds it.
SqlPesqProduto instrucao(int criterio, int ordem, const QString &texto)
{
    OpcoesPesqProduto o;
    o.criterio = criterio;
    o.ordem = ordem;
    o.texto = texto;
    o.campos = QLatin1String(CamposPesquisa);
    o.colunasProduto = colunasProduto();
    o.filial = QStringLiteral("01");
    o.dataMovimento = QDate(2025, 6, 15);
    if (criterio == 1)
        o.referenciasAtuais = SqlPesqProduto::ReferenciasAtuais(g_conexao, o.texto);
    return SqlPesqProduto::Monta(o);
}

// The engine's bare scan with a criterion's predicate (and the filters every search has): no index,
// no join, no sort, one row handed over.
QString sqlPiso(int criterio)
{
    const QString base = QStringLiteral("SELECT COUNT(*) FROM PRODUTO WHERE (PRODUTO.CODPROD NOT LIKE 'P%') "
                                        "AND (PRODUTO.ATIVO = 'S') ");
    const QString natural = QStringLiteral(" PLAN (PRODUTO NATURAL)");
    switch (criterio) {
    case 3:
        return base +
               QStringLiteral("AND (PRODUTO.DESCRICAO LIKE '%' || CAST(:PDESCRICAO AS VARCHAR(50)) || '%')") +
               natural;
    case 7:
        return base +
               QStringLiteral(
                   "AND COALESCE(PRODUTO.DESCRICAO,\" \") || COALESCE(PRODUTO.DESCRICAO2,\" \") || "
                   "COALESCE(PRODUTO.DESCRICAO3,\" \") LIKE '%' || CAST(:PDESCRICAO AS VARCHAR(50)) || "
                   "'%'") +
               natural;
    case 0:
        return base + QStringLiteral("AND (PRODUTO.DESCRICAO LIKE CAST(:PDESCRICAO AS VARCHAR(50)) || '%')") +
               natural;
    case 1:
        return base +
               QStringLiteral("AND (PRODUTO.REFERENCIA LIKE CAST(:PDESCRICAO AS VARCHAR(20)) || '%')") +
               natural;
    case 2:
        return base +
               QStringLiteral("AND (PRODUTO.REFFABRICANTE LIKE CAST(:PDESCRICAO AS VARCHAR(19)) || '%')") +
               natural;
    case 5:
        return base +
               QStringLiteral("AND (PRODUTO.DESCRICAO2 LIKE CAST(:PDESCRICAO AS VARCHAR(19)) || '%')") +
               natural;
    case 6:
        return base +
               QStringLiteral("AND (PRODUTO.DESCRICAO3 LIKE CAST(:PDESCRICAO AS VARCHAR(19)) || '%')") +
               natural;
    default: // criteria on other tables: the scan of the catalogue
        return base + natural;
    }
}

void mostraPlanos()
{
    for (const Criterio &c : Criterios)
        for (int ordem = 0; ordem < 8; ++ordem) {
            const QString p = plano(instrucao(c.indice, ordem, QString::fromLatin1(c.texto)).sql);
            // The stock sums' plans come first, one line each; the statement's own plan is the last line.
            g_ordena.insert(QStringLiteral("%1/%2").arg(QLatin1String(c.nome), QLatin1String(Ordens[ordem])),
                            p.section(QLatin1Char('\n'), -1).contains(QLatin1String("SORT")));
            std::fprintf(stderr, "PrimeiraTela/%s/%s: %s\n", c.nome, Ordens[ordem],
                         qPrintable(QString(p).replace(QLatin1Char('\n'), QLatin1String(" | "))));
        }
}

double segundosCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A criterion's floor, run before and after the iterations of a case: its statement kept prepared, its CPU
// time summed.
class PisoIntercalado
{
public:
    PisoIntercalado(int criterio, const QString &texto) : m_q(g_conexao)
    {
        m_q.setSql(sqlPiso(criterio));
        if (m_q.params().count() > 0)
            m_q.paramByName(QStringLiteral("PDESCRICAO"))
                .setAsString(SqlPesqProduto::TextoDoCriterio(criterio, texto));
    }
    // Inside the case's loop: the floor before its first iteration.
    void antes(benchmark::State &state)
    {
        if (m_vezes > 0)
            return;
        state.PauseTiming();
        mede();
        state.ResumeTiming();
    }
    // After the loop: the floor again, and its mean CPU milliseconds beside the case's own.
    void depois(benchmark::State &state)
    {
        mede();
        state.counters["piso_ms"] = m_segundos * 1000 / m_vezes;
    }

private:
    void mede()
    {
        const double inicio = segundosCpu();
        m_q.close();
        m_q.open();
        benchmark::DoNotOptimize(m_q.field(0).asInteger());
        m_segundos += segundosCpu() - inicio;
        ++m_vezes;
    }

    db::SqlQuery m_q;
    double m_segundos = 0;
    int m_vezes = 0;
};

// A new window for each search: its first screen also asks which of the shown products have similar ones.
void novaJanela()
{
    if (g_janela) {
        g_janela->BtSairClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    g_janela = new TFPesqProduto(g_conexao, nullptr);
    g_janela->resize(996, 670);
    g_janela->show();
    QCoreApplication::processEvents();
}

// Whether the similar products of every row the grid shows have been asked (their marks painted).
bool marcasConhecidas()
{
    const GradeDados *grade = g_janela->DbGridPesquisaProd;
    const int ultima = grade->rowAt(grade->viewport()->height() - 1);
    const int linhas = ultima >= 0 ? ultima + 1 : g_janela->CdsPesquisa->rowCount();
    const int codigo = g_janela->CdsPesquisa->fieldIndex(QStringLiteral("CODPROD"));
    for (int linha = 0; linha < linhas; ++linha) {
        bool conhecido = false;
        g_janela->SimilarEmCache(g_janela->CdsPesquisa->valueAt(linha, codigo).toString().trimmed(),
                                 &conhecido);
        if (!conhecido)
            return false;
    }
    return true;
}

// A search as the user's Enter runs it, and what the event loop does next: the window laid out and
// painted once, then the similar products of the painted rows asked and their marks painted (three
// passes of the loop). The grid is not painted ahead of the loop: the program never paints a search
// twice, and a paint before the layout settles would be followed by a second one of the whole window.
bool pesquisa(int criterio, int ordem, const QString &texto)
{
    g_janela->setCriterio(criterio);
    g_janela->setOrdem(ordem);
    g_janela->EdtDescProd->setText(texto);
    g_janela->PPesquisaProd(false);
    for (int passo = 0; passo < 3; ++passo)
        QCoreApplication::processEvents();
    return g_janela->CdsPesquisa->isActive() && !g_janela->CdsPesquisa->isEmpty();
}

void primeiraTela(benchmark::State &state, int criterio, int ordem, const QString &texto)
{
    PisoIntercalado p(criterio, texto);
    for (auto _ : state) {
        p.antes(state);
        state.PauseTiming();
        novaJanela();
        state.ResumeTiming();
        if (!pesquisa(criterio, ordem, texto)) {
            state.SkipWithError("no rows");
            break;
        }
    }
    if (!marcasConhecidas())
        state.SkipWithError("the similar products of the painted rows were not asked");
    state.counters["linhas_lidas"] = g_janela->CdsPesquisa->rowCount();
    p.depois(state);
}

void piso(benchmark::State &state, int criterio, const QString &texto)
{
    db::SqlQuery q(g_conexao);
    q.setSql(sqlPiso(criterio));
    if (q.params().count() > 0)
        q.paramByName(QStringLiteral("PDESCRICAO"))
            .setAsString(SqlPesqProduto::TextoDoCriterio(criterio, texto));
    int linhas = 0;
    for (auto _ : state) {
        q.close();
        q.open();
        linhas = q.field(0).asInteger();
    }
    state.counters["produtos"] = linhas;
}

// The statement alone: opened as the window opens it, with its first packet of rows fetched (what the
// engine's plan decides, without the window's panes, painting and similar-product marks).
void primeiroPacote(benchmark::State &state, int criterio, int ordem, const QString &texto)
{
    const SqlPesqProduto montado = instrucao(criterio, ordem, texto);
    db::SqlQuery q(g_conexao);
    q.setFetchAll(false);
    q.setPacketRecords(50);
    q.setSql(montado.sql);
    for (const db::Param &p : montado.params)
        q.paramByName(p.name()).setValue(p.value());
    PisoIntercalado piso(criterio, texto);
    for (auto _ : state) {
        piso.antes(state);
        q.close();
        q.open();
        if (q.isEmpty()) {
            state.SkipWithError("no rows");
            break;
        }
    }
    state.counters["linhas_lidas"] = q.rowCount();
    piso.depois(state);
}

// Moves within the rows fetched at the search.
void movimentoDeLinha(benchmark::State &state)
{
    novaJanela();
    if (!pesquisa(0, 0, QStringLiteral("DOCE"))) {
        state.SkipWithError("no rows");
        return;
    }
    int linha = 0;
    for (auto _ : state) {
        linha = (linha + 1) % 40;
        g_janela->CdsPesquisa->setCurrentRow(linha);
        g_janela->DbGridPesquisaProd->viewport()->repaint();
        QCoreApplication::processEvents();
    }
}

// To the last row fetched at the search and Down past it: the grid fetches the next packet and moves
// into it, with the detail panes of both rows.
void movimentoCruzaPacote(benchmark::State &state, int ordem)
{
    for (auto _ : state) {
        state.PauseTiming();
        novaJanela();
        if (!pesquisa(0, ordem, QStringLiteral("DOCE"))) {
            state.SkipWithError("no rows");
            break;
        }
        GradeDados *grade = g_janela->DbGridPesquisaProd;
        grade->setFocus();
        const int ultima = g_janela->CdsPesquisa->rowCount() - 1;
        state.ResumeTiming();
        g_janela->CdsPesquisa->setCurrentRow(ultima);
        grade->viewport()->repaint();
        QCoreApplication::processEvents();
        QKeyEvent baixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(grade, &baixo);
        grade->viewport()->repaint();
        QCoreApplication::processEvents();
        if (grade->linhaAtual() != ultima + 1) {
            state.SkipWithError("the move did not cross the packet");
            break;
        }
        state.counters["linhas_lidas"] = g_janela->CdsPesquisa->rowCount();
    }
}

// The process's resident memory now, in MB (VmRSS).
double memoriaResidenteMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : status.read(64 * 1024).split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// An empty name in an order, left open past the bound of its snapshot: the rest of its rows read from the
// event loop to the last one, while a zero timer measures the longest wait of the loop between its turns
// (what the window's responsiveness is left with). Run it alone for the process's peak memory.
void leituraAteOFim(benchmark::State &state, int ordem)
{
    for (auto _ : state) {
        state.PauseTiming();
        novaJanela();
        const double antes = memoriaResidenteMb();
        g_janela->CdsPesquisa->setSnapshotLimit(1);
        if (!pesquisa(0, ordem, QString())) {
            state.SkipWithError("no rows");
            break;
        }
        QElapsedTimer turno;
        qint64 maiorTurno = 0;
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout,
                         [&] { maiorTurno = std::max(maiorTurno, turno.restart()); });
        state.ResumeTiming();
        turno.start();
        vigia.start(0);
        while (g_janela->CdsPesquisa->canFetchMore())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        vigia.stop();
        state.counters["linhas_lidas"] = g_janela->CdsPesquisa->rowCount();
        state.counters["maior_turno_ms"] = double(maiorTurno);
        state.counters["memoria_mb"] = memoriaResidenteMb() - antes;
        rusage uso{};
        getrusage(RUSAGE_SELF, &uso);
        state.counters["pico_processo_mb"] = double(uso.ru_maxrss) / 1024;
        state.ResumeTiming();
    }
}

double estatistica(const std::vector<double> &v, bool minimo)
{
    return v.empty() ? 0
           : minimo  ? *std::min_element(v.begin(), v.end())
                     : *std::max_element(v.begin(), v.end());
}

benchmark::internal::Benchmark *registra(const std::string &nome,
                                         const std::function<void(benchmark::State &)> &f)
{
    return benchmark::RegisterBenchmark(nome.c_str(), [f](benchmark::State &s) { f(s); })
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return estatistica(v, true); })
        ->ComputeStatistics("max", [](const std::vector<double> &v) { return estatistica(v, false); });
}

// The console report, and the table of goals at the end: median, min and max of each case (of the
// repetitions, or its one run) beside the floor of its criterion measured in the same run. The figures
// are the process's CPU time, which other programs on the same core do not inflate; the wall-clock
// median is shown beside them.
class Relatorio : public benchmark::ConsoleReporter
{
public:
    struct Medidas {
        double mediana = -1, minimo = -1, maximo = -1, relogio = -1;
        double piso = -1; // the median of the floor run before and after its iterations
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred)
                continue;
            Medidas &m = m_medidas[QString::fromStdString(r.run_name.str())];
            const double t = r.GetAdjustedCPUTime();
            const auto piso = r.counters.find("piso_ms");
            if (r.run_type == Run::RT_Iteration) {
                m.mediana = m.minimo = m.maximo = t;
                m.relogio = r.GetAdjustedRealTime();
                if (piso != r.counters.end())
                    m.piso = piso->second.value;
            } else if (r.aggregate_name == "median") {
                m.mediana = t;
                m.relogio = r.GetAdjustedRealTime();
                if (piso != r.counters.end())
                    m.piso = piso->second.value;
            } else if (r.aggregate_name == "min") {
                m.minimo = t;
            } else if (r.aggregate_name == "max") {
                m.maximo = t;
            }
        }
    }

    void imprimeMetas() const
    {
        std::printf(
            "\nGoals, CPU ms (%d products; optional indexes of db/product_search_indexes.sql: %d of %d)\n"
            "floor: the bare scan of the criterion run before and after the case's iterations (the "
            "statement's own\n"
            "for the statement column); sort: the statement's plan sorts (no index serves the order)\n",
            g_produtos, g_indicesOpcionais, int(std::size(IndicesOpcionais)));
        std::printf("%-44s %9s %9s %9s %9s %7s %9s %9s %7s %4s  %s\n", "case", "median", "min", "max",
                    "floor", "ratio", "wall", "statement", "ratio", "sort", "goal");
        int casos = 0, cumpridos = 0;
        for (auto it = m_medidas.begin(); it != m_medidas.end(); ++it) {
            const QStringList partes = it.key().split(QLatin1Char('/'));
            if (partes.size() != 3 || partes[0] != QLatin1String("PrimeiraTela"))
                continue;
            const Medidas &m = it.value();
            const QString caso = partes[1] + QLatin1Char('/') + partes[2];
            const Medidas c = m_medidas.value(QStringLiteral("Consulta/") + caso);
            const bool contendo =
                partes[1] == QLatin1String("Contendo") || partes[1] == QLatin1String("TodasDescricoes");
            const bool ordena = g_ordena.value(caso, true);
            const double razao = m.piso > 0 ? m.mediana / m.piso : 0;
            const double razaoConsulta = c.piso > 0 ? c.mediana / c.piso : 0;
            QString meta;
            bool cumprida = true;
            if (contendo) {
                cumprida = razao <= 1.2;
                meta = QStringLiteral("<= 1.2x floor");
            } else {
                cumprida = razao <= 2;
                meta = QStringLiteral("<= 2x floor");
                if (!ordena) {
                    cumprida = cumprida && m.mediana <= 50;
                    meta += QStringLiteral(", <= 50 ms");
                }
            }
            meta += cumprida ? QStringLiteral(": met") : QStringLiteral(": NOT met");
            ++casos;
            cumpridos += cumprida ? 1 : 0;
            std::printf("%-44s %9.1f %9.1f %9.1f %9.1f %7.2f %9.1f %9.1f %7.2f %4s  %s\n",
                        qPrintable(it.key()), m.mediana, m.minimo, m.maximo, m.piso, razao, m.relogio,
                        c.mediana, razaoConsulta, ordena ? "yes" : "no", qPrintable(meta));
        }
        for (auto it = m_medidas.begin(); it != m_medidas.end(); ++it)
            if (it.key().startsWith(QLatin1String("Movimento")))
                std::printf("%-44s %9.1f %9.1f %9.1f %9s %7s %9.1f\n", qPrintable(it.key()),
                            it.value().mediana, it.value().minimo, it.value().maximo, "", "",
                            it.value().relogio);
        rusage uso{};
        getrusage(RUSAGE_SELF, &uso);
        std::printf("%d of %d first screens meet their goals; peak memory of the process %.0f MB\n",
                    cumpridos, casos, double(uso.ru_maxrss) / 1024);
    }

private:
    QMap<QString, Medidas> m_medidas;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    abreBanco();
    preparaBanco();
    std::fprintf(stderr, "%d products; %d of the optional search indexes\n", g_produtos, g_indicesOpcionais);
    mostraPlanos();

    RecordingPresenter mensagens;
    g_pasta = new QTemporaryDir;
    EstadoPesqProduto::DefineArquivo(QDir(g_pasta->path()).filePath(QStringLiteral("RareviVU.ini")));
    TConexao::usaConexao(g_conexao);
    CodEmpresaLogada = QStringLiteral("01");
    DataMovimento = QStringLiteral("15/06/2025");
    UsuarioLogado = QStringLiteral("MESTRE");
    CodSistema = QStringLiteral("CRV");
    novaJanela();

    // The first search of the run, with the engine's caches and the statement cold.
    QElapsedTimer relogio;
    relogio.start();
    g_janela->EdtDescProd->setText(QStringLiteral("DOCE DE"));
    g_janela->PPesquisaProd(false);
    const qint64 consulta = relogio.elapsed();
    g_janela->DbGridPesquisaProd->viewport()->repaint();
    QCoreApplication::processEvents();
    std::fprintf(stderr,
                 "first search of the run (cold): %lld ms (statement, first rows and details %lld ms)\n",
                 static_cast<long long>(relogio.elapsed()), static_cast<long long>(consulta));

    for (const Criterio &c : Criterios)
        registra(std::string("Piso/") + c.nome,
                 [c](benchmark::State &s) { piso(s, c.indice, QString::fromLatin1(c.texto)); });
    for (const Criterio &c : Criterios)
        for (int ordem = 0; ordem < 8; ++ordem)
            registra(std::string("PrimeiraTela/") + c.nome + "/" + Ordens[ordem],
                     [c, ordem](benchmark::State &s) {
                         primeiraTela(s, c.indice, ordem, QString::fromLatin1(c.texto));
                     });
    for (const Criterio &c : Criterios)
        for (int ordem = 0; ordem < 8; ++ordem)
            registra(std::string("Consulta/") + c.nome + "/" + Ordens[ordem],
                     [c, ordem](benchmark::State &s) {
                         primeiroPacote(s, c.indice, ordem, QString::fromLatin1(c.texto));
                     });
    registra("MovimentoDeLinhaComDetalhes", movimentoDeLinha);
    registra("MovimentoDeLinha/CruzaPacote/Codigo", [](benchmark::State &s) { movimentoCruzaPacote(s, 0); });
    registra("MovimentoDeLinha/CruzaPacote/Descricao",
             [](benchmark::State &s) { movimentoCruzaPacote(s, 1); });
    for (int ordem : {0, 2})
        registra(std::string("LeituraAteOFim/NomeVazio/") + Ordens[ordem], [ordem](benchmark::State &s) {
            leituraAteOFim(s, ordem);
        })->Iterations(1);

    Relatorio relatorio;
    benchmark::RunSpecifiedBenchmarks(&relatorio);
    relatorio.imprimeMetas();
    benchmark::Shutdown();

    g_janela->BtSairClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TConexao::usaConexao(nullptr);
    TParametrosBO::DestroyInstancia();
    EstadoPesqProduto::DefineArquivo(QString());
    delete g_pasta;
    g_banco.reset();
    g_fixture.reset();
    return 0;
}
