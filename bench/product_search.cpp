// The product search on a catalogue of 100,000 products (bench/product_search_db.sql, with the ERP's
// lookup indexes): the first screen of results for each criterion (statement built and opened, its
// first rows fetched into the grid, the grid painted, the details of the first row shown), and a row
// move with its detail panes. Goals: first screen under 50 ms, row move under 30 ms.
//
// The database is ZV_BENCH_PRODUTOS_DB when set (built by bench/product_search_db.sh), otherwise one
// built for the run in a temporary folder (about 20 s). The plan of each criterion's statement is
// printed first, so it shows which index serves it.

#include "FixtureDb.h"
#include "RecordingPresenter.h"

#include "framework/TConexao.h"
#include "framework/TParametrosBO.h"
#include "framework/funcoes.h"
#include "platform/db/Attachment.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedSql.h"
#include "platform/db/SqlQuery.h"
#include "platform/rtl/Win1252.h"
#include "search/EstadoPesqProduto.h"
#include "search/GradeDados.h"
#include "search/SqlPesqProduto.h"
#include "search/TFPesqProduto.h"

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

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

std::unique_ptr<FixtureDb> g_fixture;
std::unique_ptr<db::Connection> g_banco;
db::Connection *g_conexao = nullptr;
QTemporaryDir *g_pasta = nullptr;
TFPesqProduto *g_janela = nullptr;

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

// The plan of one search's statement.
void mostraPlano(const char *nome, int criterio, int ordem, const QString &texto)
{
    OpcoesPesqProduto o;
    o.criterio = criterio;
    o.ordem = ordem;
    o.texto = texto;
    o.filial = QStringLiteral("01");
    o.dataMovimento = QDate(2025, 6, 15);
    if (criterio == 1)
        o.referenciasAtuais = SqlPesqProduto::ReferenciasAtuais(g_conexao, o.texto);
    std::fprintf(stderr, "%-24s %s\n", nome, qPrintable(plano(SqlPesqProduto::Monta(o).sql)));
}

void mostraPlanos()
{
    for (const Criterio &c : Criterios)
        mostraPlano(c.nome, c.indice, 0, QString::fromLatin1(c.texto));
    mostraPlano("NomeOrdemDescricao", 0, 1, QStringLiteral("DOCE DE"));
    mostraPlano("NomeVazioOrdemDescricao", 0, 1, QString());
    mostraPlano("ContendoOrdemDescricao", 3, 1, QStringLiteral("MARACUJA 7"));
    mostraPlano("TodasDescrOrdemDescricao", 7, 1, QStringLiteral("GELEIA UVA 14"));
}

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

void primeiraTela(benchmark::State &state, int criterio, int ordem, const QString &texto)
{
    for (auto _ : state) {
        state.PauseTiming();
        novaJanela();
        state.ResumeTiming();
        g_janela->setCriterio(criterio);
        g_janela->setOrdem(ordem);
        g_janela->EdtDescProd->setText(texto);
        g_janela->PPesquisaProd(false);
        g_janela->DbGridPesquisaProd->viewport()->repaint();
        QCoreApplication::processEvents(); // the similar-product marks of the painted rows
        if (!g_janela->CdsPesquisa->isActive() || g_janela->CdsPesquisa->isEmpty()) {
            state.SkipWithError("no rows");
            break;
        }
    }
    state.counters["linhas_lidas"] = g_janela->CdsPesquisa->rowCount();
}

void movimentoDeLinha(benchmark::State &state)
{
    novaJanela();
    g_janela->setCriterio(0);
    g_janela->setOrdem(0);
    g_janela->EdtDescProd->setText(QStringLiteral("DOCE"));
    g_janela->PPesquisaProd(false);
    if (!g_janela->CdsPesquisa->isActive() || g_janela->CdsPesquisa->isEmpty()) {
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    abreBanco();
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
        benchmark::RegisterBenchmark(
            (QStringLiteral("PrimeiraTela/") + QLatin1String(c.nome)).toLatin1().constData(),
            [c](benchmark::State &s) { primeiraTela(s, c.indice, 0, QString::fromLatin1(c.texto)); })
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PrimeiraTela/NomeOrdemDescricao", [](benchmark::State &s) {
        primeiraTela(s, 0, 1, QStringLiteral("DOCE DE"));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PrimeiraTela/NomeVazioTodosOsProdutos", [](benchmark::State &s) {
        primeiraTela(s, 0, 0, QString());
    })->Unit(benchmark::kMillisecond);
    // Every active product in description order: the engine walks the compound description index
    // instead of sorting the whole catalogue before the first row.
    benchmark::RegisterBenchmark("PrimeiraTela/NomeVazioOrdemDescricao", [](benchmark::State &s) {
        primeiraTela(s, 0, 1, QString());
    })->Unit(benchmark::kMillisecond);
    // "Containing" in description order walks the same index and reads each product in that order: a
    // common text fills the first screen early, a rare one reads the whole catalogue that way.
    benchmark::RegisterBenchmark("PrimeiraTela/ContendoOrdemDescricao", [](benchmark::State &s) {
        primeiraTela(s, 3, 1, QStringLiteral("MARACUJA 7"));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PrimeiraTela/TodasDescricoesOrdemDescricao", [](benchmark::State &s) {
        primeiraTela(s, 7, 1, QStringLiteral("GELEIA UVA 14"));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("MovimentoDeLinhaComDetalhes", movimentoDeLinha)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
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
