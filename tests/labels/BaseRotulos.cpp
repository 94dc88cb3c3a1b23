/*
 * Builds a fresh fixture database for the label tests. It is filled with the small data set below
 * or the demo script, plus any SQL the caller adds, and becomes the process-wide connection. A
 * second attachment named CnQuorian and a database description for the same file are kept for code
 * that needs its own connection. executa, valor and linhas run SQL on conexao() and return, in
 * turn, its result, the first value, or every row as text. The destructor undoes the setup in
 * reverse.
 */
#include "BaseRotulos.h"

#include "framework/TConexao.h"
#include "framework/TParametrosBO.h"
#include "framework/funcoes.h"
#include "platform/db/SqlQuery.h"

namespace {

// Each row serves a case: two products share REFDUP with one inactive, there are grid products, a
// 20-letter barcode, a barcode tied to branch 02, an old reference and an inactive supplier, and
// product 000050 has two labels (models 2 and 8) with two nutrients. Product 000060 has no label.
const char *const DadosPequenos = R"SQL(
INSERT INTO PARACAD (CODEMPRESAPROD, PESQUISAMOSTRAFOTOPROD, ANOBASE) VALUES ('N', 'N', 50);
INSERT INTO PARAFAT (PRECOPORFILIAL) VALUES ('N');
INSERT INTO PARAPESQ (CHAVE1, CHAVE2, CHAVE3) VALUES ('Referência', 'Código Produto', 'Referência Fabricante');
INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA) VALUES ('01', 'Filial Um');
INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA) VALUES ('02', 'Filial Dois');

INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, REFFABRICANTE, ATIVO, CODFABRIC, UNIDADEENT, UNIDADESAIDA, TIPOPROD, GRADE)
  VALUES ('000012', 'Doce de leite 400 g', '7891000000012', 'DL-400', 'S', '000007', 'CX', 'UN', 'PA', 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, GRADE) VALUES ('P00007', 'Polpa de morango', 'POLPA7', 'S', 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, GRADE) VALUES ('010005', 'Goiabada da filial 01', 'G01', 'S', 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, GRADE) VALUES ('020005', 'Goiabada da filial 02', 'G02', 'S', 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, GRADE) VALUES ('000020', 'Geleia antiga', 'REFDUP', 'N', 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, GRADE) VALUES ('000021', 'Geleia nova', 'REFDUP', 'S', 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, GRADE) VALUES ('000030', 'Doce em pote', '7890000000030', 'S', 1);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, GRADE) VALUES ('000031', 'Polpa sortida', '7890000000031', 'S', 3);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, GRADE) VALUES ('000040', 'Leite em pó 1 kg', '7890000000040', 'S', 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, GRADE) VALUES ('234567', 'Mel 250 g', 'MEL250', 'S', 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, GRADE) VALUES ('000050', 'Achocolatado 400 g', '7890000000050', 'S', 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, GRADE) VALUES ('000060', 'Creme de avelã', '7890000000060', 'S', 0);

INSERT INTO GRADE (CODGRADE, DESCRICAO) VALUES ('0001', 'Pote 500 g');
INSERT INTO PRODGRADE (CODPROD, CODGRADE, CODBARRA, ATIVA) VALUES ('000030', '0001', '7890000000301', 'S');
INSERT INTO SUBGRADE (CODSUBGRADE, TIPODIVISAO, DESCSUBGRADE) VALUES ('01', 1, 'Morango');
INSERT INTO SUBGRADE (CODSUBGRADE, TIPODIVISAO, DESCSUBGRADE) VALUES ('02', 2, 'Grande');
INSERT INTO PRODGRADE (CODPROD, CODGRADE, CODBARRA, ATIVA) VALUES ('000031', '0102', '7890000000318', 'N');
INSERT INTO PRODUNID (CODPROD, CODBARRA, CODEMPRESA) VALUES ('000040', '7890000000400', '');
INSERT INTO PRODUNID (CODPROD, CODBARRA, CODEMPRESA) VALUES ('000040', 'ABCDEFGHIJKLMNOPQRST', '');
INSERT INTO PRODUNID (CODPROD, CODBARRA, CODEMPRESA) VALUES ('000050', '7890000000509', '02');
INSERT INTO RELACIONAREFANT (REFERENCIAANTIGA, REFERENCIAATUAL) VALUES ('REFVELHA', '7891000000012');

INSERT INTO FORNECE (CODFORNEC, NOME, CGCCPF, ATIVO) VALUES ('000007', 'Laticínios Serra Azul', '11222333000181', 'S');
INSERT INTO FORNECE (CODFORNEC, NOME, CGCCPF, ATIVO) VALUES ('000008', 'Doces Vale Verde', '12345678', 'S');
INSERT INTO FORNECE (CODFORNEC, NOME, CGCCPF, ATIVO) VALUES ('000009', 'Frutas Antigas', '99887766000155', 'N');

INSERT INTO PRODCORVELIN (CODPROD, MODELOROTULO, NOMEPRODUTO, DESCRESUMIDA1, CODFORNEC, CONTEMGLUTEN,
    QTDETOTALPORCAO, PORCAO, FABRICACAO, PESOVOLUMEVALOR, LOTE)
  VALUES ('000050', 2, 'Achocolatado', 'ACHOCOLATADO EM PÓ', '000007', 'S', 20, '2 colheres de sopa', '2025-03-01', 400, 'L0301');
INSERT INTO PRODCORVELIN (CODPROD, MODELOROTULO, DESCRESUMIDA1, DESCRESUMIDA2, INGREDIENTES, OBS, FABRICACAO, VALIDADE, LOTE, DOSAGEM)
  VALUES ('000050', 8, 'ACHOCOLATADO', 'Chocolate', 'Açúcar, cacau.', 'Manter em local seco', '2025-03-01', '2026-03-01', 'L0301', '20 g');
INSERT INTO PRODNUTRIENTES (CODPROD, DESCRICAO, QUANTIDADE, ID_PRODNUTRIENTES, PERCVD) VALUES ('000050', 'Valor energético', '80 kcal', 1, '4');
INSERT INTO PRODNUTRIENTES (CODPROD, DESCRICAO, QUANTIDADE, ID_PRODNUTRIENTES, PERCVD) VALUES ('000050', 'Carboidratos', '18 g', 2, '6');
)SQL";

} // namespace

BaseRotulos::BaseRotulos(const QString &sqlExtra, Dados dados)
{
    FixtureDb::Options opcoes;
    // Demonstracao loads demo_data.sql and skips the small set.
    if (dados == Demonstracao)
        opcoes.scripts << QStringLiteral("demo_data.sql");
    // The caller's SQL runs after the small set, so it can change or add to those rows. With
    // Pequenos and sqlExtra "X", the text is DadosPequenos followed by X.
    opcoes.extraSql = (dados == Pequenos ? QString::fromUtf8(DadosPequenos) : QString()) + sqlExtra;
    m_fixture = std::make_unique<FixtureDb>(opcoes);
    // Queries through TConexao now reach this database. The parameter singleton is dropped so
    // nothing read from a former database is kept.
    TConexao::usaConexao(&m_fixture->connection());
    esqueceParametros();
    CodEmpresaLogada = QStringLiteral("01");
    // This matches ANOBASE 50 in PARACAD, and branch 01 is the first row of FILIAIS.
    AnoBase = 50;

    // A separate attachment on the same fixture file, named CnQuorian.
    m_cnQuorian = m_fixture->newConnection();
    m_cnQuorian->setConnectionName(QStringLiteral("CnQuorian"));
    m_cnQuorian->open();
    m_dbQuorian = std::make_unique<db::Database>();
    m_dbQuorian->setDatabaseName(QStringLiteral("DbQuorianTeste"));
    m_dbQuorian->params().setValue(QStringLiteral("SERVER NAME"), m_fixture->path());
    m_dbQuorian->params().setValue(QStringLiteral("USER NAME"), m_fixture->user());
    m_dbQuorian->params().setValue(QStringLiteral("PASSWORD"), m_fixture->password());
}

// The global connection is cleared first so nothing points at the fixture while it goes away; the
// parameters are dropped again so the next base rereads them.
BaseRotulos::~BaseRotulos()
{
    TConexao::usaConexao(nullptr);
    esqueceParametros();
    m_dbQuorian.reset();
    m_cnQuorian.reset();
}

void BaseRotulos::esqueceParametros()
{
    TParametrosBO::DestroyInstancia();
}

int BaseRotulos::executa(const QString &sql)
{
    return conexao().execute(sql);
}

QString BaseRotulos::valor(const QString &sql)
{
    db::SqlQuery q(&conexao());
    q.setSql(sql);
    q.open();
    // Returns an empty string when the query gives no row.
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// Columns are joined by '|' and rows by ';'. Rows (1, a) and (2, b) give "1|a;2|b", no rows give
// an empty string, and an empty last value ends its row with '|'.
QString BaseRotulos::linhas(const QString &sql)
{
    db::SqlQuery q(&conexao());
    q.setSql(sql);
    q.open();
    QStringList linhas;
    for (q.first(); !q.eof(); q.next()) {
        QStringList colunas;
        for (int i = 0; i < q.fieldCount(); ++i)
            colunas << q.field(i).asString();
        linhas << colunas.join(QLatin1Char('|'));
    }
    return linhas.join(QLatin1Char(';'));
}
