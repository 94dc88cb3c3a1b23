/*
 * Builds the search tests' fixture: a database loaded with a small ERP catalogue plus any extra
 * SQL, fixed session values, and the logged branch. An empty settings file and a search state file
 * are placed in a temporary folder, and the destructor unhooks both. abrePesquisaProduto opens a
 * product search on that fixture's connection after clearing what an earlier search left behind.
 * textosCortados and controlesCortados measure, with the platform's fonts and style, which grid
 * texts and window controls would not fit their width.
 */
#include "BasePesquisa.h"

#include "framework/Configuracao.h"
#include "framework/TClassProdutoBase.h"
#include "framework/TSessao.h"
#include "framework/funcoes.h"
#include "search/EstadoPesqProduto.h"
#include "search/PesquisaProduto.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>

namespace
{

// Among the rows, branch 02 is inactive, product 000011 is blocked, and 000012 and 000022 are
// inactive. One code starts with P, reference NOVA-A is shared by two products, and old reference
// VELHA maps to both NOVA-A and NOVA-B. One supplier has a NULL ATIVO, and one observation spans
// CR LF with outer spaces. Product 000010 has three locations at branch 01, of which ID 2 is
// inactive. Quotes inside values are doubled.
const char *const Dados = R"SQL(
INSERT INTO PARACAD (CODEMPRESAPROD, PESQUISAMOSTRAFOTOPROD, LOCALIZAPRODUTOPOREMPRESA, CAMPOLIVREPROD1, CAMPOLIVREPROD2)
  VALUES ('N', 'N', 0, '', 'Sabor');
INSERT INTO PARAFAT (PRECOPORFILIAL, CONTROLELOTE, CONTROLEGRADE) VALUES ('N', 'N', 'N');
INSERT INTO PARAPESQ (CHAVE1, CHAVE2, CHAVE3, ESTOQUEFILIAIS, EXIBEPRODBLOQDESATIVADO, ESTOQUETOTALFILIAIS)
  VALUES ('Código Produto', 'Referência', 'Referência Fabricante', 'N', 1, 0);
INSERT INTO PARATLM (CONTESTOQUELOCAL, MULTIPLASLOCALIZACOESPRODUTO) VALUES (0, 1);
INSERT INTO PARAPDV (VENDERSOMENTECODBARRA, ESTOQUETODASFILIAIS, TITULOPESQPRODPRECO) VALUES ('N', 'N', 'Preço à vista');
INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA, FILIALATIVA) VALUES ('00', 'Matriz', 'S');
INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA, FILIALATIVA) VALUES ('01', 'Filial Um', 'S');
INSERT INTO FILIAIS (CODEMPRESA, NOMEEMPRESA, FILIALATIVA) VALUES ('02', 'Filial Dois', 'N');
INSERT INTO CADUSUA (USUARIO, GERENTE) VALUES ('MESTRE', 'N');
INSERT INTO CADUSUA (USUARIO, GERENTE) VALUES ('CHEFE', 'S');
INSERT INTO CADUSUA (USUARIO, GERENTE) VALUES ('OPERADOR', 'N');

INSERT INTO GRUPROD (CODGRUPO, DESCRICAO) VALUES ('01', 'DOCES');
INSERT INTO GRUPROD (CODGRUPO, DESCRICAO) VALUES ('02', 'LATICINIOS');
INSERT INTO SUBGRUP (CODGRUPO, CODSUBGRUPO, DESCRICAO) VALUES ('01', '01', 'PASTOSOS');
INSERT INTO CLASFISC (CODCLASFIS, CODNBM, CODIGONCM) VALUES ('1', '1704', '17049020');
INSERT INTO CLASFISC (CODCLASFIS, CODNBM, CODIGONCM) VALUES ('2', '0402', '04021010');
INSERT INTO LOCPROD (CODLOCAL, DESCRICAO) VALUES ('A1', 'CORREDOR A');
INSERT INTO CADFABR (CODFABRIC, DESCRICAO) VALUES ('F1', 'FABRICA UM');
INSERT INTO FAMILIA (CODIGO, DESCRICAO) VALUES ('FA', 'FAMILIA A');
INSERT INTO GRADE (CODGRADE, DESCRICAO) VALUES ('0001', 'POTE 500 G');

INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, DESCRICAO3, REFERENCIA, REFFABRICANTE, ATIVO, PRODBLOQUEADO, CODGRUPO,
    CODSUBGRUPO, CODCLASFIS, CODLOCAL, CODFABRIC, PRINCIPALFORNEC, CODFAMILIA, PRECO, PRECO2, UNIDADESAIDA, GRADE,
    DATAINIPROMO, DATAFIMPROMO, DT_CADASTRO, TIPOPROD, OBSERVACAO, CAMPOLIVRE2)
  VALUES ('000010', 'DOCE DE LEITE 400 G', 'PASTOSO', 'POTE', 'REF10', 'FAB-10', 'S', 'N', '01', '01', '1', 'A1', 'F1',
    '000007', 'FA', 12.5, 13, 'UN', 0, '2025-01-01', '2025-12-31', '2024-05-02', 'R', 'Linha um' || ASCII_CHAR(13) || ASCII_CHAR(10) || '  linha dois  ', 'MORANGO');
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, REFERENCIA, REFFABRICANTE, ATIVO, PRODBLOQUEADO, CODGRUPO, CODCLASFIS, PRECO, GRADE)
  VALUES ('000011', 'DOCE DE LEITE 1 KG', 'PASTOSO', 'REF11', 'FAB-11', 'S', 'S', '01', '1', 30, 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, CODGRUPO, CODCLASFIS, PRECO, GRADE)
  VALUES ('000012', 'DOCE ANTIGO', 'REF12', 'N', '01', '1', 5, 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, DESCRICAO2, REFERENCIA, ATIVO, CODGRUPO, CODCLASFIS, PRECO, GRADE)
  VALUES ('000020', 'LEITE INTEGRAL EM PO', 'LATA', 'NOVA-A', 'S', '02', '2', 20, 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, CODGRUPO, CODCLASFIS, PRECO, GRADE)
  VALUES ('000021', 'PO DE LEITE', 'NOVA-B', 'S', '02', '2', 21, 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, CODCLASFIS, PRECO, GRADE)
  VALUES ('000022', 'LEITE DESNATADO', 'NOVA-A', 'N', '2', 22, 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, PRECO, GRADE)
  VALUES ('P00001', 'DOCE EM PROMOCAO INTERNA', 'P1', 'S', 1, 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, PRECO, GRADE)
  VALUES ('010001', 'GOIABADA DA FILIAL 01', 'G01', 'S', 7, 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, PRECO, GRADE)
  VALUES ('100001', 'GOIABADA CASCAO', 'G10', 'S', 8, 0);
INSERT INTO PRODUTO (CODPROD, DESCRICAO, REFERENCIA, ATIVO, PRECO, GRADE)
  VALUES ('000030', 'CREME D''AVELA 50% CACAU', 'CR_30', 'S', 9, 1);

INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, QUANTBLOQUEADA, PRECOMEDIO, PRECOCUSTO, QUANTIDADECOMPRADA, CODLOCAL)
  VALUES ('000010', '01', '0000', 40, 5, 6, 6.5, 10, 'A1');
INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, QUANTBLOQUEADA) VALUES ('000010', '00', '0000', 7, 0);
INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, QUANTBLOQUEADA) VALUES ('000010', '02', '0000', 3, 0);
INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, QUANTBLOQUEADA) VALUES ('000011', '01', '0000', 2, 0);
INSERT INTO COMPPROD (CODPROD, CODEMPRESA, CODGRADE, ESTOQUE, QUANTBLOQUEADA) VALUES ('000030', '01', '0001', 4, 1);
INSERT INTO PRODGRADE (CODPROD, CODGRADE, CODBARRA, ATIVA) VALUES ('000030', '0001', '7890000000301', 'S');

INSERT INTO RELACIONAREFANT (REFERENCIAANTIGA, REFERENCIAATUAL) VALUES ('VELHA', 'NOVA-A');
INSERT INTO RELACIONAREFANT (REFERENCIAANTIGA, REFERENCIAATUAL) VALUES ('VELHA', 'NOVA-B');

INSERT INTO TIPOFOR (CODTIPO, DESCTIPO) VALUES ('1', 'INDUSTRIA');
INSERT INTO CIDADES (CODCIDADE, CIDADE) VALUES ('10', 'SERRA AZUL');
INSERT INTO FORNECE (CODFORNEC, NOME, NOMEFANTASIA, CGCCPF, ATIVO, CODCIDADE, CODTIPO)
  VALUES ('000007', 'LATICINIOS SERRA AZUL', 'SERRA AZUL', '11222333000181', 'S', '10', '1');
INSERT INTO FORNECE (CODFORNEC, NOME, NOMEFANTASIA, CGCCPF, ATIVO) VALUES ('000008', 'DOCES VALE VERDE', 'VALE', '12345678901', NULL);
INSERT INTO FORNECE (CODFORNEC, NOME, NOMEFANTASIA, CGCCPF, ATIVO) VALUES ('000009', 'DOCES ANTIGOS', 'ANTIGOS', '99887766000155', 'N');
INSERT INTO FORNECE (CODFORNEC, NOME, NOMEFANTASIA, CGCCPF, ATIVO) VALUES ('000010', 'D''OURO DOCES', 'OURO', '55443322000111', 'S');

INSERT INTO RELPRFO (CODPROD, CODFORNEC, CODPRODFORNEC) VALUES ('000010', '000008', 'vv-100');
INSERT INTO RELPRFO (CODPROD, CODFORNEC, CODPRODFORNEC) VALUES ('000020', '000007', 'SA-200');

INSERT INTO APLICACOES (CODAPLIC, APLICACAO) VALUES ('0001', 'CONFEITARIA');
INSERT INTO APLICACOES (CODAPLIC, APLICACAO) VALUES ('0002', 'SORVETERIA');
INSERT INTO PRODAPLIC (CODPROD, CODAPLIC) VALUES ('000010', '0001');
INSERT INTO PRODAPLIC (CODPROD, CODAPLIC) VALUES ('000020', '0001');
INSERT INTO PRODAPLIC (CODPROD, CODAPLIC) VALUES ('000020', '0002');

INSERT INTO CADSIMILAR (CODPROD, CODPROD2) VALUES ('000010', '000011');
INSERT INTO CADSIMILAR (CODPROD, CODPROD2) VALUES ('000010', '000020');

INSERT INTO OCCABEC (NUMEROOC, CODEMPRESA, FECHADO) VALUES ('000100', '01', 'N');
INSERT INTO OCITENS (NUMEROOC, CODEMPRESA, CODITEM, DT_ENTREGA, QUANTIDADE, QUANTENTREGUE)
  VALUES ('000100', '01', '000010', '2025-10-01', 12, 2);

INSERT INTO LOCALIZACAOESTOQUEFILIAL (CODEMPRESA, ID_LOCALIZACAO, ATIVO) VALUES ('01', 1, 1);
INSERT INTO LOCALIZACAOESTOQUEFILIAL (CODEMPRESA, ID_LOCALIZACAO, ATIVO) VALUES ('01', 2, 0);
INSERT INTO LOCALIZACAOESTOQUEFILIAL (CODEMPRESA, ID_LOCALIZACAO, ATIVO) VALUES ('01', 3, 1);
INSERT INTO RELACAOLOCALIZACAOPRODUTO (CODEMPRESA, ID_LOCALIZACAO, CODPROD, CODGRADE, CODLOTE, USUARIO, DT_RELACIONAMENTO, LOCALIZACAO)
  VALUES ('01', 1, '000010', '0000', 'L1', 'MESTRE', '2025-02-01', 'PRATELEIRA 1');
INSERT INTO RELACAOLOCALIZACAOPRODUTO (CODEMPRESA, ID_LOCALIZACAO, CODPROD, CODGRADE, CODLOTE, USUARIO, DT_RELACIONAMENTO, LOCALIZACAO)
  VALUES ('01', 2, '000010', '0000', 'L2', 'MESTRE', '2025-02-02', 'PRATELEIRA 2');
INSERT INTO RELACAOLOCALIZACAOPRODUTO (CODEMPRESA, ID_LOCALIZACAO, CODPROD, CODGRADE, CODLOTE, USUARIO, DT_RELACIONAMENTO, LOCALIZACAO)
  VALUES ('01', 3, '000010', '0000', 'L3', 'MESTRE', '2025-02-03', 'DEPOSITO');
INSERT INTO RELACAOLOCALIZACAOPRODUTO (CODEMPRESA, ID_LOCALIZACAO, CODPROD, CODGRADE, CODLOTE, USUARIO, DT_RELACIONAMENTO, LOCALIZACAO)
  VALUES ('01', 1, '000020', '0000', 'L9', 'MESTRE', '2025-03-01', 'PRATELEIRA 1');
)SQL";

} // namespace

// The extra SQL is appended after the catalogue, whose text ends with a newline, so its statements
// come after every catalogue row.
BasePesquisa::BasePesquisa(const QString &sqlExtra)
    : BaseErp(FixtureDb::Options{.extraSql = QString::fromUtf8(Dados) + sqlExtra},
              QStringLiteral("DbQuorianPesquisa"))
{
    // MESTRE is a CADUSUA row of the catalogue with GERENTE 'N'. Branch 01, set below, holds three
    // of the five COMPPROD rows and every location row.
    UsuarioLogado = QStringLiteral("MESTRE");
    EmpresaSistema = QStringLiteral("DOCES DA SERRA");
    DataMovimento = QStringLiteral("15/06/2025");
    CodSistema = QStringLiteral("CRV");
    TabelaPesquisa = QString();
    DescricaoPesquisa.clear();
    TSessao::getInstancia()->setFilialLogada(QStringLiteral("01"));
    // Points the settings at an empty file in the temporary folder before any test writes its own.
    configura(QString());
    // m_pasta, a member, is already built when this body runs, after BaseErp has set up the
    // database.
    EstadoPesqProduto::DefineArquivo(QDir(m_pasta.path()).filePath(QStringLiteral("RareviVU.ini")));
}

// Both paths are cleared here, before m_pasta and its files are destroyed along with the members.
BasePesquisa::~BasePesquisa()
{
    EstadoPesqProduto::DefineArquivo(QString());
    Configuracao::defineArquivo(QString());
}

void BasePesquisa::configura(const QString &ini)
{
    // Each call writes the same file; Truncate makes a shorter text replace the whole earlier one.
    const QString arquivo = QDir(m_pasta.path()).filePath(QStringLiteral("Zirovuzur.ini"));
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(ini.toUtf8());
    // Closed before the reload so the written bytes are in the file Configuracao reads. If open
    // failed, the path is still set and reloaded.
    f.close();
    Configuracao::defineArquivo(arquivo);
    Configuracao::instancia().recarrega();
}

std::unique_ptr<PesquisaProduto> abrePesquisaProduto(BasePesquisa &base)
{
    // The parameters are forgotten, and the table and located product reset, before the
    // PesquisaProduto is built and opened, so the new search reads them anew rather than keeping
    // an earlier test's.
    BasePesquisa::esqueceParametros();
    TabelaPesquisa = QStringLiteral("COMBOPRODUTO");
    ProdutoLocalizado.reset();
    auto pesquisa = std::make_unique<PesquisaProduto>(&base.cnQuorian());
    pesquisa->Abre();
    // The caller owns the returned search.
    return pesquisa;
}

QStringList textosCortados(const QTableView *grade)
{
    QStringList cortados;
    const QHeaderView *cabecalho = grade->horizontalHeader();
    const QFontMetrics titulo(cabecalho->font());
    const QFontMetrics celula(grade->font());
    // Margins are doubled to cover both sides, and cells add one pixel per side to the focus frame
    // margin. For example, with a header margin of 4, a title 60 pixels wide needs 68 and is
    // reported in a 66-pixel column.
    const int margemTitulo = 2 * grade->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecalho);
    const int margemCelula =
        2 * (grade->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grade) + 1);
    const QAbstractItemModel *modelo = grade->model();
    // Hidden columns are skipped. Only the rows the model reports at this moment are measured, not
    // rows it could still fetch.
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (grade->isColumnHidden(c))
            continue;
        const int largura = grade->columnWidth(c);
        const QString t = modelo->headerData(c, Qt::Horizontal).toString();
        if (titulo.horizontalAdvance(t) + margemTitulo > largura)
            cortados << QStringLiteral("título ") + t;
        for (int l = 0; l < modelo->rowCount(); ++l) {
            const QString texto = modelo->data(modelo->index(l, c)).toString();
            // Empty cells are never reported. Cut cells appear as "title=text", beside the
            // "título" entries for cut titles.
            if (!texto.isEmpty() && celula.horizontalAdvance(texto) + margemCelula > largura)
                cortados << t + QLatin1Char('=') + texto;
        }
    }
    return cortados;
}

QStringList controlesCortados(const QWidget *Janela, const QStringList &Excecoes)
{
    QStringList cortados;
    // findChildren searches every descendant, not only direct children. isVisible is false for any
    // widget whose window is not shown, so call this on a shown window.
    for (const QWidget *w : Janela->findChildren<QWidget *>()) {
        if (!w->isVisible() || Excecoes.contains(w->objectName()))
            continue;
        QString texto;
        // Only labels that neither wrap nor show a picture are compared. Any other QLabel is not a
        // button, so its text stays empty and it is skipped.
        if (const auto *l = qobject_cast<const QLabel *>(w); l && !l->wordWrap() && l->pixmap().isNull())
            texto = l->text();
        else if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            texto = b->text();
        // A control counts as cut when its width is below the width its size hint asks for, e.g.
        // 80 pixels for a text needing 95.
        if (!texto.isEmpty() && w->width() < w->sizeHint().width())
            cortados << texto;
    }
    return cortados;
}
